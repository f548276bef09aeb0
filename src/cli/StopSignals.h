#pragma once

#include <QObject>

class QSocketNotifier;

namespace tf::cli {

// SIGINT, SIGTERM and SIGHUP (a closed terminal), turned into a signal of the event loop: the
// handler only writes the signal's number into a pipe, which the loop reads. The first one
// stops the work; the program then ends with 128 + the number (130 after Ctrl+C, 143 after
// SIGTERM, 129 after SIGHUP).
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // The signal that arrived first, 0 while none has.
    int received() const { return received_; }
    int exitCode() const { return 128 + received_; }

    // Waits until descriptor fd can be read (or has ended) or a stop has arrived, outside the
    // event loop; false when a stop has arrived.
    bool waitForInput(int fd);

signals:
    void stopRequested(int signalNumber);

private:
    static void handle(int signalNumber);
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

} // namespace tf::cli
