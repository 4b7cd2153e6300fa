#pragma once
// The sound output: plays one WAV or MP3 file at a time. The services object
// decides when to play (and logs it); the desktop implementation is installed
// by the composition root at start, tests install fakes.

#include <QString>

class TSoundPlayer {
public:
  virtual ~TSoundPlayer() = default;
  // Stops and closes whatever is open, opens sFile and starts playing it in the
  // background. sMessage gets the player's message: "OK" when the sound plays,
  // otherwise why it does not (the file's format, the sound server...).
  virtual bool Play(const QString &sFile, QString &sMessage) = 0;
  // Stops and closes the open sound (nothing to do is no error); false when
  // stopping failed.
  virtual bool Stop() = 0;
  // A sound is open: playing, or played to its end and not yet closed.
  virtual bool IsOpen() const = 0;
  // A sound is open and still playing.
  virtual bool IsPlaying() const = 0;
};

// The installed player (never null). Without one, every Play fails with the
// message "No sound output".
TSoundPlayer &SoundPlayer();
// Installs a player (not owned); nullptr restores the silent default.
void SetSoundPlayer(TSoundPlayer *player);
