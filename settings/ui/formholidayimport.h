#pragma once
// The window that previews a holiday preset of "holiday_cfg.ini" before it
// replaces the holidays shown in the options window.

#include "app/ui/commonform.h"
#include "settings/optionsdata.h"

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class TMemIniFile;

class TformHolidayImport : public TCommonDialog {
public:
  // Lists the presets (sections) of the file; the one named like sCurrentPreset
  // (any letter case) is chosen, else the first.
  TformHolidayImport(const QString &sPresetFile, const QString &sCurrentPreset,
                     QWidget *parent = nullptr);
  ~TformHolidayImport() override;
  void Translate() override;

  // Whether the file has any preset.
  bool HasPresets() const;
  // The chosen preset's name.
  QString PresetName() const;
  // The chosen preset: its holidays (their Easter reference is Preview's own
  // list), Easter list and general values.
  const TOptionsData &Preview() const { return preview; }

  QComboBox *cbPreset;
  QTreeWidget *lvPreview;
  QLabel *lbEaster, *lbWeekendRule, *lbCountry;
  QDialogButtonBox *bbButtons;

private:
  void LoadPreset();

  std::unique_ptr<TMemIniFile> ini;
  TOptionsData preview;
  QLabel *lbPreset;
};
