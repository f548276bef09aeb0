#pragma once

#include "cli/FileJob.h"

#include <memory>

namespace tf {
class AtomicOutput;
}
namespace tf::codec {
class Mp3Player;
}

namespace tf::cli {

// An MP3 input decoded to WAV by a player of its own, the component the decoding run decodes
// with; a small adapter until the conversion library offers a decoding job of this shape.
class DecodeFileJob : public FileJob
{
    Q_OBJECT
public:
    DecodeFileJob(const QString& input, const QString& target);
    ~DecodeFileJob() override;

    Result<> prepare() override;
    void start() override;
    qint64 lengthMs() const override;
    double done() const override;
    Result<> verify(const QString& content) override;
    AtomicOutput& output() override;

private:
    QString input_;
    std::unique_ptr<AtomicOutput> output_; // declared before the player that writes it
    std::unique_ptr<codec::Mp3Player> player_;
    qint32 frame_ = 0;
};

} // namespace tf::cli
