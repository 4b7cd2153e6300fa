/*
 * Lists the holiday presets stored as sections of a preset INI file and previews the chosen one
 * before import. The constructor reads the file into memory once, lists its sections and selects
 * the caller's current preset; LoadPreset then fills a separate TOptionsData from the selected
 * section and shows its holidays, Easter dates and general settings. The caller uses HasPresets
 * and PresetName to check for presets and to read the chosen section name after the dialog closes.
 */
#include "settings/ui/formholidayimport.h"

#include "core/inifile.h"
#include "core/log.h"
#include "settings/ui/formholidayedit.h"
#include "settings/ui/formoptions.h"
#include "settings/ui/optionstexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace optionstext;

TformHolidayImport::TformHolidayImport(const QString &sPresetFile, const QString &sCurrentPreset,
                                       QWidget *parent)
    : TCommonDialog(parent), ini(std::make_unique<TMemIniFile>(sPresetFile)) {
  setObjectName(QStringLiteral("formHolidayImport"));
  auto *main = new QVBoxLayout(this);
  auto *presetRow = new QHBoxLayout;
  lbPreset = new QLabel(this);
  cbPreset = new QComboBox(this);
  lbPreset->setBuddy(cbPreset);
  presetRow->addWidget(lbPreset);
  presetRow->addWidget(cbPreset, 1);
  main->addLayout(presetRow);
  lvPreview = new QTreeWidget(this);
  lvPreview->setRootIsDecorated(false);
  lvPreview->setColumnCount(3);
  lvPreview->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  main->addWidget(lvPreview, 1);
  lbEaster = new QLabel(this);
  lbEaster->setWordWrap(true);
  lbWeekendRule = new QLabel(this);
  lbCountry = new QLabel(this);
  main->addWidget(lbEaster);
  main->addWidget(lbWeekendRule);
  main->addWidget(lbCountry);
  bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  main->addWidget(bbButtons);
  connect(bbButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  QStringList presets;
  TOptionsData::LoadHolidayGroupList(presets, *ini);
  cbPreset->addItems(presets);
  // The preset whose name matches sCurrentPreset, ignoring case, is selected, otherwise the first;
  // an empty file leaves no selection (-1).
  int index = 0;
  for (int i = 0; i < presets.size(); ++i)
    if (presets[i].compare(sCurrentPreset, Qt::CaseInsensitive) == 0) {
      index = i;
      break;
    }
  cbPreset->setCurrentIndex(presets.isEmpty() ? -1 : index);
  // Connected only after the list is filled and selected, so the first LoadPreset is the explicit
  // call after Translate.
  connect(cbPreset, &QComboBox::currentIndexChanged, this, [this](int) { LoadPreset(); });
  Translate();
  LoadPreset();
  // At least 640 by 420 pixels, larger if the contents need it.
  resize(sizeHint().expandedTo(QSize(640, 420)));
}

TformHolidayImport::~TformHolidayImport() = default;

bool TformHolidayImport::HasPresets() const { return cbPreset->count() > 0; }

QString TformHolidayImport::PresetName() const { return cbPreset->currentText(); }

void TformHolidayImport::Translate() {
  setWindowTitle(Tr(ImportCaption, QStringLiteral("Import holidays")));
  lbPreset->setText(Tr(ImportPreset, QStringLiteral("&Preset:")));
  // The third column is headed with the current year, the year LoadPreset computes each holiday's
  // date for.
  lvPreview->setHeaderLabels({Tr(ColDescription, QStringLiteral("Description")),
                              Tr(ColRule, QStringLiteral("Rule")),
                              QString::number(CurrentYear())});
  bbButtons->button(QDialogButtonBox::Ok)->setText(Tr(ButtonOK, QStringLiteral("OK")));
  bbButtons->button(QDialogButtonBox::Cancel)->setText(Tr(ButtonCancel, QStringLiteral("Cancel")));
  // Rebuilds a preview already loaded, so its translated labels and rule names follow a language
  // change.
  if (!preview.slHoliday.empty() || !preview.slEaster.empty())
    LoadPreset();
}

void TformHolidayImport::LoadPreset() {
  try {
    // Starts from a fresh TOptionsData so nothing from the previous preset remains.
    preview = TOptionsData();
    lvPreview->clear();
    const QString section = cbPreset->currentText();
    if (!section.isEmpty()) {
      preview.LoadHolidayList(*ini, section);
      preview.LoadEasterList(*ini, section);
      preview.LoadGeneral(*ini, section);
      // A stable sort by iOrderID keeps holidays with equal IDs in file order; the Easter list is
      // bound only after both lists are loaded and sorted.
      std::stable_sort(preview.slHoliday.begin(), preview.slHoliday.end(),
                       [](const THolidayData &a, const THolidayData &b) {
                         return a.iOrderID < b.iOrderID;
                       });
      preview.BindEasterList();
    }
    const int year = CurrentYear();
    for (const THolidayData &h : preview.slHoliday) {
      auto *item = new QTreeWidgetItem(lvPreview);
      item->setText(0, h.sDescription);
      item->setText(1, h.sRule);
      item->setText(2, HolidayDateText(h.GetHolidayDateForYear(year)));
    }
    QString easter = Tr(ImportEaster, QStringLiteral("Easter Sundays:")) + u' ';
    if (preview.slEaster.empty()) {
      easter += Tr(ImportNoEaster, QStringLiteral("none"));
    } else {
      // The earliest and latest Easter Sundays give the span of years: three entries from 2024 to
      // 2026 read "3 (2024 - 2026)".
      auto [lo, hi] = std::minmax_element(
          preview.slEaster.begin(), preview.slEaster.end(),
          [](const TEasterData &a, const TEasterData &b) { return a.dtEaster < b.dtEaster; });
      easter += QString::number(preview.slEaster.size()) + QStringLiteral(" (") +
                QString::number(qv::ToQDate(lo->dtEaster).year()) + QStringLiteral(" - ") +
                QString::number(qv::ToQDate(hi->dtEaster).year()) + u')';
    }
    lbEaster->setText(easter);
    lbWeekendRule->setText(Tr(ImportWeekendRule, QStringLiteral("Weekend rule:")) + u' ' +
                           WeekendRuleText(preview.mtwWeekendToWorkday));
    lbCountry->setText(Tr(ImportCountry, QStringLiteral("Country:")) + u' ' + preview.sCountry);
    // With no preset selected there is nothing to import, so OK stays disabled.
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(!section.isEmpty());
  } catch (const std::exception &e) {
    // An exception leaves the preview as far as it got and is only logged.
    AddToLog(QStringLiteral("TformHolidayImport.LoadPreset: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}
