#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A scratch file the fuzz targets write each input to, in $TMPDIR (else /tmp), removed when the
// process ends.
class FuzzFile
{
public:
    explicit FuzzFile(const char* suffix)
    {
        const char* dir = std::getenv("TMPDIR");
        QByteArray name = QByteArray(dir && *dir ? dir : "/tmp") + "/tunefold-fuzz-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0)
            ::close(fd);
        path_ = QString::fromLocal8Bit(name) + QString::fromLatin1(suffix);
        std::remove(name.constData());
    }
    ~FuzzFile() { std::remove(path_.toLocal8Bit().constData()); }

    const QString& path() const { return path_; }

    // Replaces the file's contents with the input; returns its path.
    const QString& write(const uint8_t* data, size_t size)
    {
        if (FILE* f = std::fopen(path_.toLocal8Bit().constData(), "wb")) {
            if (size)
                std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        return path_;
    }

private:
    QString path_;
};
