#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <unistd.h>

// A scratch file the fuzz targets write each input to, removed when the process ends.
class FuzzFile
{
public:
    explicit FuzzFile(const char* suffix)
    {
        char name[] = "/tmp/tunefold-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        base_ = QString::fromLatin1(name);
        path_ = base_ + QString::fromLatin1(suffix);
        std::remove(name);
    }
    ~FuzzFile() { std::remove(path_.toLocal8Bit().constData()); }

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
    QString base_;
    QString path_;
};
