#pragma once

#include "core/Result.h"

#include <QObject>
#include <QString>

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <optional>

namespace tf {
class AtomicOutput;
}
namespace tf::codec {
class Encoder;
}

namespace tf::conversion {

// One file of an encoding run, encoded by an encoder of its own into an unnamed output: when
// its turn has come, or ahead of its turn while an earlier file is shown. It keeps the
// progress and the outcome of the encoder for the moment its turn comes.
class EncodingJob : public QObject
{
    Q_OBJECT
public:
    // What the encoder is told before the start; a setting without a value is left as the
    // encoder has it.
    struct Settings
    {
        std::optional<qint32> bitrate;
        std::optional<bool> halfRate;
        bool operator==(const Settings& other) const
        {
            return bitrate == other.bitrate && halfRate == other.halfRate;
        }
        bool operator!=(const Settings& other) const { return !(*this == other); }
    };

    EncodingJob(std::unique_ptr<codec::Encoder> encoder, QString input, std::unique_ptr<AtomicOutput> output);
    // Stops the encoder and drops the output it still holds: unfinished work leaves nothing.
    ~EncodingJob() override;

    Result<> prepare();
    void start(const Settings& settings);
    // The output, for the caller to check and name once the job has ended. The encoder goes on
    // writing into it until then: the caller keeps it until ended() or the job's end.
    std::unique_ptr<AtomicOutput> takeOutput();

    const QString& input() const { return input_; }
    bool started() const { return started_; }
    const Settings& settings() const { return settings_; } // those of the start
    qint32 total() const;
    qint32 count() const { return count_; }
    // The encoder's outcome, once it has ended.
    const std::optional<Result<>>& outcome() const { return outcome_; }
    // The input is still the file that was encoded: same file, size and modification time.
    bool inputUnchanged() const;

signals:
    void progress(qint32 count);
    void ended(const tf::Result<>& result);

private:
    struct Stamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const QString& path);

    QString input_;
    Stamp inputStamp_;
    std::unique_ptr<AtomicOutput> output_; // until taken; declared before the encoder that writes it
    AtomicOutput* writtenOutput_;
    std::unique_ptr<codec::Encoder> encoder_;
    bool started_ = false;
    Settings settings_;
    qint32 count_ = 0;
    std::optional<Result<>> outcome_;
};

} // namespace tf::conversion
