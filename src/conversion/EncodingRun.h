#pragma once

#include "codec/Encoder.h"
#include "conversion/ConversionRun.h"
#include "conversion/EncodingJob.h"
#include "conversion/EncodingSettings.h"

#include <map>
#include <memory>

namespace tf::conversion {

// The encoding run (the Encode button, "&Encode"): every selected entry whose extension is not "mp3"
// and whose file exists is encoded into the entry's text without its last four characters
// plus ".mp3", with the bitrate and sample rate stored in the settings (read for every file).
// Shows "NN % encoded" and the progress bar while a file is encoded; any failure ends the run
// with "An error occurred. The encoding process has been stopped.".
//
// The files are shown one after the other, but while one is shown the files after it are
// already encoded on the other processors, each by an encoder of its own, into an output that
// is named only when its turn has come and it has been checked. A file's turn reads the
// settings; a file encoded ahead with other settings is encoded again, one whose encoding
// failed is encoded again to fail at its turn, and whatever was encoded ahead of a failure or
// of the program's end is dropped without a trace. The outputs are those of one file after the
// other.
class EncodingRun : public ConversionRun
{
    Q_OBJECT
public:
    EncodingRun(AppState& state, MainControls& controls, ProjectList& list, codec::EncoderFactory makeEncoder,
                EncodingSettings& settings, platform::MessageBoxes& messages, QObject* parent = nullptr);
    ~EncodingRun() override;

    static const QString kFailureMessage;

    // "NN % encoded" for count of total, halves to the even neighbour; a total of 0 is 100 %.
    static QString percentText(qint32 count, qint32 total);

    // How many files are encoded at once, the shown one included; 1 encodes one after the other.
    int filesAtOnce() const { return filesAtOnce_; }
    void setFilesAtOnce(int files);
    // One per processor this program may run on, one of them left to the window beyond two.
    static int filesAtOnceOnThisMachine();

protected:
    QString skippedExtension() const override;
    QString outputExtension() const override;
    QString failureMessage() const override;
    Result<> startFile(const QString& input, std::unique_ptr<AtomicOutput>& output) override;
    void stopFile() override;
    Result<> verify(const QString& input, const QString& content) override;
    void runEnded() override;

private:
    // The most files encoded ahead and kept for their turn.
    static constexpr int kMostFilesAhead = 32;

    // Reads the stored settings into settings: a row sets its value, a missing key or a
    // number of no row leaves it; a text that is no number fails.
    Result<> readStored(EncodingSettings::OnMissing missing, EncodingJob::Settings& settings) const;
    std::unique_ptr<EncodingJob> newJob(const QString& input, std::unique_ptr<AtomicOutput> output);
    // The job encoded ahead for the file whose turn it is, if it can stand for encoding it now.
    std::unique_ptr<EncodingJob> takeJobAhead();
    // Starts files after the shown one on the processors left, with the settings they would
    // be read with now.
    void encodeAhead();
    // Shows the file whose turn it is from the progress made so far.
    void showJob();
    void showProgress(qint32 count);
    void jobEnded(EncodingJob* job, const Result<>& result);

    codec::EncoderFactory makeEncoder_;
    EncodingSettings& settings_;
    int filesAtOnce_;
    // What the encoder holds, as if one encoder encoded every file: what the settings read
    // set last; unset while they have never set it.
    EncodingJob::Settings held_;
    std::unique_ptr<EncodingJob> shown_;
    std::map<int, std::unique_ptr<EncodingJob>> ahead_; // by position; empty where it could not start
};

} // namespace tf::conversion
