/*
 * Holds the digit-change effects as stored numbers with names translated through Tr. The list is
 * rebuilt on each call, so the names follow the current language. Its order, not the numbers,
 * gives the chooser order: 46 and 47 come before 40.
 */
#include "floating/morpheffects.h"

#include "app/translator.h"

QList<TMorphEffect> MorphEffectList() {
  return {
      {Tr(781, QStringLiteral("Metamorphose")), 10},
      {Tr(782, QStringLiteral("Metamorphose via empty")), 11},
      {Tr(783, QStringLiteral("Metamorphose via white")), 12},
      {Tr(784, QStringLiteral("Metamorphose via black")), 13},
      {Tr(785, QStringLiteral("Metamorphose from empty")), 14},
      {Tr(786, QStringLiteral("Metamorphose to empty")), 15},
      {Tr(787, QStringLiteral("Slide: east-west")), 20},
      {Tr(788, QStringLiteral("Slide: west-east")), 21},
      {Tr(789, QStringLiteral("Wipe: west-east")), 30},
      {Tr(790, QStringLiteral("Wipe: west-east shift")), 32},
      {Tr(791, QStringLiteral("Slide: north-south")), 46},
      {Tr(792, QStringLiteral("Slide: south-north")), 47},
      {Tr(793, QStringLiteral("Wipe: north-south")), 40},
      {Tr(794, QStringLiteral("Wipe: north-south shift")), 45},
      {Tr(795, QStringLiteral("Wipe: south-north shift")), 44},
      {Tr(796, QStringLiteral("Special: through random number")), 51},
      {Tr(797, QStringLiteral("Special: through random noise")), 52},
      {Tr(798, QStringLiteral("Special: blink")), 53},
  };
}

// Linear search: the first entry with the number wins, and an unknown number gives an empty
// string.
QString MorphEffectName(int iID) {
  for (const TMorphEffect &e : MorphEffectList())
    if (e.iID == iID)
      return e.sName;
  return QString();
}
