#pragma once
// The digit-change effects of the skinned windows: their numbers (as stored
// under "Effect") and their translated names, in the order the choosers list
// them.

#include <QList>
#include <QString>

struct TMorphEffect {
  QString sName;
  int iID = 0;
};

// Every effect in list order, with its name in the current language.
QList<TMorphEffect> MorphEffectList();
// The translated name of an effect; empty for an unknown number.
QString MorphEffectName(int iID);
