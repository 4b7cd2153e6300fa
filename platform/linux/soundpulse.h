#pragma once
// The desktop's sound output: decodes WAV and MP3 files with libsndfile and
// plays them through the PulseAudio protocol (PulseAudio itself or PipeWire's
// pulse server), one sound at a time, on a worker thread of its own.

#include "platform/sound.h"

#include <memory>

class TPulseSoundPlayer : public TSoundPlayer {
public:
  TPulseSoundPlayer();
  ~TPulseSoundPlayer() override;
  TPulseSoundPlayer(const TPulseSoundPlayer &) = delete;
  TPulseSoundPlayer &operator=(const TPulseSoundPlayer &) = delete;

  bool Play(const QString &sFile, QString &sMessage) override;
  bool Stop() override;
  bool IsOpen() const override;
  bool IsPlaying() const override;

  // Longest wait in Play for the sound server to accept the new stream.
  int iConnectTimeoutMs = 3000;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
