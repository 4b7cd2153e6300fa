#include "platform/linux/soundpulse.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

namespace {

// One sound from opening to closing; shared by the player and its worker, so
// that a worker still waiting for a silent sound server can be left behind.
struct TPlayback {
  std::atomic<bool> bStop{false};
  std::atomic<bool> bPlaying{true};
  std::promise<QString> started; // "OK", or why the stream could not be opened
};

// Worker: opens a stream on the sound server and feeds it until the end of the
// file or a stop request. Small writes keep a stop request prompt; the server's
// buffer is held at about 100 ms for the same reason.
void PlayFile(std::shared_ptr<TPlayback> pb, SNDFILE *sf, SF_INFO info, QByteArray streamName) {
  pa_sample_spec sampleSpec;
  sampleSpec.format = PA_SAMPLE_FLOAT32NE;
  sampleSpec.rate = uint32_t(info.samplerate);
  sampleSpec.channels = uint8_t(info.channels);
  pa_buffer_attr attr;
  attr.maxlength = uint32_t(-1);
  attr.tlength = uint32_t(pa_usec_to_bytes(100 * 1000, &sampleSpec));
  attr.prebuf = uint32_t(-1);
  attr.minreq = uint32_t(-1);
  attr.fragsize = uint32_t(-1);
  int error = 0;
  pa_simple *stream = pa_simple_new(nullptr, "Quorvant", PA_STREAM_PLAYBACK, nullptr,
                                    streamName.constData(), &sampleSpec, nullptr, &attr, &error);
  if (!stream) {
    sf_close(sf);
    pb->bPlaying = false;
    pb->started.set_value(QString::fromUtf8(pa_strerror(error)));
    return;
  }
  pb->started.set_value(QStringLiteral("OK"));

  const sf_count_t frames = std::max(info.samplerate / 50, 64); // 20 ms
  std::vector<float> buffer(size_t(frames) * size_t(info.channels));
  while (!pb->bStop) {
    const sf_count_t read = sf_readf_float(sf, buffer.data(), frames);
    if (read <= 0)
      break;
    const size_t bytes = size_t(read) * size_t(info.channels) * sizeof(float);
    if (pa_simple_write(stream, buffer.data(), bytes, &error) < 0)
      break; // the server went away: the sound ends here
  }
  if (pb->bStop)
    pa_simple_flush(stream, &error);
  else
    pa_simple_drain(stream, &error);
  pa_simple_free(stream);
  sf_close(sf);
  pb->bPlaying = false;
}

} // namespace

struct TPulseSoundPlayer::Private {
  std::shared_ptr<TPlayback> current;
  std::thread worker;
  bool bStarted = false; // the worker got its stream (so it stops promptly when asked)
};

TPulseSoundPlayer::TPulseSoundPlayer() : d(std::make_unique<Private>()) {}

TPulseSoundPlayer::~TPulseSoundPlayer() { Stop(); }

bool TPulseSoundPlayer::Play(const QString &sFile, QString &sMessage) {
  Stop();
  SF_INFO info{};
  SNDFILE *sf = sf_open(QFile::encodeName(sFile).constData(), SFM_READ, &info);
  if (!sf) {
    sMessage = QString::fromUtf8(sf_strerror(nullptr));
    return false;
  }
  if (info.channels < 1 || info.channels > int(PA_CHANNELS_MAX) || info.samplerate < 1 ||
      uint32_t(info.samplerate) > PA_RATE_MAX) {
    sf_close(sf);
    sMessage = QStringLiteral("Unsupported number of channels or sample rate");
    return false;
  }
  auto pb = std::make_shared<TPlayback>();
  std::future<QString> started = pb->started.get_future();
  d->worker = std::thread(PlayFile, pb, sf, info, QFileInfo(sFile).fileName().toUtf8());
  d->current = pb;
  if (started.wait_for(std::chrono::milliseconds(iConnectTimeoutMs)) != std::future_status::ready) {
    pb->bStop = true;
    d->bStarted = false;
    sMessage = QStringLiteral("The sound server does not answer");
    return false;
  }
  sMessage = started.get();
  d->bStarted = sMessage == QLatin1String("OK");
  return d->bStarted;
}

bool TPulseSoundPlayer::Stop() {
  if (!d->worker.joinable())
    return true;
  d->current->bStop = true;
  if (d->bStarted)
    d->worker.join();
  else
    d->worker.detach(); // still waiting for the server: it ends by itself
  d->current.reset();
  d->bStarted = false;
  return true;
}

bool TPulseSoundPlayer::IsOpen() const { return d->worker.joinable(); }

bool TPulseSoundPlayer::IsPlaying() const {
  return d->current && !d->current->bStop && d->current->bPlaying;
}
