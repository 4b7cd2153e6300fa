#include "platform/sound.h"

namespace {

// Used until the user interface installs the desktop's player: plays nothing.
class TNoSoundPlayer : public TSoundPlayer {
public:
  bool Play(const QString &, QString &sMessage) override {
    sMessage = QStringLiteral("No sound output");
    return false;
  }
  bool Stop() override { return true; }
  bool IsOpen() const override { return false; }
  bool IsPlaying() const override { return false; }
};

TNoSoundPlayer gNoSound;
TSoundPlayer *gPlayer = &gNoSound;

} // namespace

TSoundPlayer &SoundPlayer() { return *gPlayer; }
void SetSoundPlayer(TSoundPlayer *player) { gPlayer = player ? player : &gNoSound; }
