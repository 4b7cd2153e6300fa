#pragma once
// The dialog that edits one holiday rule: its description, one of the four
// kinds of rule and the weekend rule.

#include "app/ui/commonform.h"
#include "settings/holidaydata.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// The translated name of a weekend rule.
QString WeekendRuleText(TMoveToWorkday Rule);
// The three weekend rules in the order of their stored numbers, as the combo
// boxes of the holiday windows list them.
void FillWeekendRuleCombo(QComboBox *Combo);

class TformHolidayEdit : public TCommonDialog {
public:
  explicit TformHolidayEdit(QWidget *parent = nullptr);
  void Translate() override;

  // Shows a rule in the controls (each kind's controls start from it).
  void LoadFrom(const THolidayData &Holiday);
  // Writes the chosen kind's values into the rule (order number and Easter
  // reference stay) and rebuilds its rule text and attribute string.
  void SaveTo(THolidayData &Holiday) const;

  QLineEdit *edDescription;
  QRadioButton *rbRegular, *rbFloating, *rbEaster, *rbOneTime;
  QComboBox *cbRegularMonth;
  QSpinBox *seRegularDay;
  QComboBox *cbFloatingWhich, *cbFloatingDOW, *cbFloatingMonth;
  QSpinBox *seEasterDays;
  QComboBox *cbEasterBeforeAfter;
  QDateEdit *deOneTime;
  QComboBox *cbWeekendRule;
  QDialogButtonBox *bbButtons;

private:
  void UpdateKind();
  void UpdateRegularDayRange();

  QButtonGroup *grKind;
  QWidget *pnRegular, *pnFloating, *pnEaster, *pnOneTime;
  QLabel *lbDescription, *lbRegularMonth, *lbRegularDay, *lbFloatingOf, *lbEasterDays,
      *lbOneTime, *lbWeekendRule;
};
