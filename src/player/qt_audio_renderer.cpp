// The main slot's sound through Qt Multimedia: a QAudioSink in pull mode on a thread of its
// own (it needs an event loop), fed from an AudioSyncQueue read in step with the slot's media
// time.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <vector>

#include "player/audio_renderer.h"
#include "player/core/audio_sync_queue.h"

namespace quorva {

namespace {

// The sink pulls from the queue through this device.
class SampleQueue : public QIODevice {
  public:
    // The queue is sized by sample rate and channel count. The two callbacks are called on every
    // read, on the audio thread.
    SampleQueue(int sampleRate, int channels, std::function<double()> mediaNow,
                std::function<bool()> playing)
        : queue_(sampleRate, channels),
          mediaNow_(std::move(mediaNow)),
          playing_(std::move(playing)) {}

    // Sequential, so the sink reads it as a stream without seeking.
    bool isSequential() const override { return true; }
    // It always reports 4096 bytes more than QIODevice's own buffer, so the sink keeps pulling.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }
    AudioSyncQueue& queue() { return queue_; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // maxSize is taken in whole 16-bit samples: 4097 bytes gives 2048 samples. The full count
        // is returned whatever the queue held, so the sink never sees a short read.
        const size_t count = static_cast<size_t>(maxSize) / sizeof(int16_t);
        queue_.Read(reinterpret_cast<int16_t*>(data), count, mediaNow_(), playing_());
        return static_cast<qint64>(count * sizeof(int16_t));
    }
    // -1 tells QIODevice that writing fails; the sink only reads.
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    AudioSyncQueue queue_;
    std::function<double()> mediaNow_;
    std::function<bool()> playing_;
};

class QtAudioRenderer : public AudioRenderer {
  public:
    // The sink lives on the audio thread, so it is stopped and deleted there by a blocking call
    // before the thread quits. Nothing is done when Start never created the thread.
    ~QtAudioRenderer() override {
        if (thread_) {
            QMetaObject::invokeMethod(
                context_,
                [this] {
                    if (sink_) sink_->stop();
                    delete sink_;
                    sink_ = nullptr;
                },
                Qt::BlockingQueuedConnection);
            thread_->quit();
            thread_->wait();
            delete context_;
            delete thread_;
        }
    }

    bool Start(int sampleRate, int channels, std::function<double()> mediaNowMs,
               std::function<bool()> playing) override {
        // The sink needs a running Qt application for its event loop; a non-positive rate or
        // channel count is refused.
        if (!QCoreApplication::instance() || sampleRate <= 0 || channels <= 0) return false;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // The format is signed 16-bit at the given rate and channels. If the device refuses it,
        // false comes back with nothing created.
        if (!device.isFormatSupported(format)) return false;
        queue_ = std::make_unique<SampleQueue>(sampleRate, channels, std::move(mediaNowMs),
                                               std::move(playing));
        // QAudioSink::start expects an already open device.
        queue_->open(QIODevice::ReadOnly);
        thread_ = new QThread;
        thread_->setObjectName("quorva-audio");
        context_ = new QObject;
        // The context and the queue move to the audio thread, so the lambdas and the sink's reads
        // run there.
        context_->moveToThread(thread_);
        queue_->moveToThread(thread_);
        thread_->start();
        bool ok = false;
        // The blocking call keeps device, format and ok valid while the lambda captures them by
        // reference, and Start returns only once the sink exists.
        QMetaObject::invokeMethod(
            context_,
            [&] {
                sink_ = new QAudioSink(device, format);
                // A volume set before Start is applied as the sink is made.
                sink_->setVolume(volume_);
                sink_->start(queue_.get());
                ok = sink_->error() == QAudio::NoError;
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }

    void Write(const int16_t* samples, int frames, double mediaMs) override {
        // Samples are tagged with mediaMs, so reads can line them up with the media clock.
        if (queue_) queue_->queue().Push(samples, frames, mediaMs);
    }
    void Flush() override {
        // Clears the queued samples; the sink itself keeps running.
        if (queue_) queue_->queue().Clear();
    }
    void SetVolume(double level) override {
        // The level is stored first so a later Start uses it, then queued without blocking to the
        // sink's thread.
        volume_ = level;
        if (!thread_) return;
        QMetaObject::invokeMethod(context_, [this, level] {
            if (sink_) sink_->setVolume(level);
        });
    }

    void SetChannelLevels(const std::vector<float>& levels) override {
        // Per-channel levels are applied in the queue, not by the sink.
        if (queue_) queue_->queue().SetLevels(levels);
    }

  private:
    std::unique_ptr<SampleQueue> queue_;
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
    QAudioSink* sink_ = nullptr;
    // Starts at 0.0, so a renderer whose SetVolume is never called plays silent.
    double volume_ = 0.0;
};

}  // namespace

std::unique_ptr<AudioRenderer> CreateQtAudioRenderer() {
    // Without a Qt application no renderer is made and null comes back.
    if (!QCoreApplication::instance()) return nullptr;
    return std::make_unique<QtAudioRenderer>();
}

}  // namespace quorva
