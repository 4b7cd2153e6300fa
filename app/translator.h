#pragma once
// Translation of every user-visible text by number from the plain-text language
// files in the program's "Lang" folder; the English text compiled into the
// program is the default for every number.

#include "app/resourcestrings.h"

#include <QList>
#include <QString>
#include <utility>

// Property kinds passed with each request.
enum TTranslateKind : int {
  tkText = 0,       // a plain text
  tkCaption = 1,    // a caption or text
  tkHint = 3,       // a hint (tooltip)
  tkItems = 4,      // an item list: ";" in the translation becomes a line break
  tkLines = 5,      // a multi-line text: likewise
  tkPlural = -1,    // a plural form
  tkOptional = -10, // an optional text: a missing translation is not reported
};

// Anything that translates itself: every window of the program.
class ITranslatable {
public:
  virtual ~ITranslatable() = default;
  virtual void Translate() = 0;
};

class TGlobalTranslator : public TPluralTranslator {
public:
  TGlobalTranslator();
  ~TGlobalTranslator() override;

  // Loads a language file from sLangFolder (empty name: the English defaults).
  void Init(const QString &sLangFile, const QString &sLangFolder);
  QString GetTranslation(int iID, const QString &sDefault, int iPropertyType = tkCaption,
                         const QString &sObjectName = QString()) const;
  QString GetTranslationPlural(const QString &sDefault1, const QString &sDefault2, int iCount,
                               int iExtendedID);
  QString GetTranslationPlural2(const QString &sDefault1, const QString &sDefault2, int iCount,
                                int iID, int iExtendedID1, int iExtendedID0) override;
  QString GetTranslationPluralAdd(const QString &sDefault, int iExtendedID, int iCount) override;
  // Calls Translate on every registered window, in registration order.
  void TranslateExistingForms();
  // Runs the resource strings through the current language.
  void TranslateResourceStrings();
  // Number (iPart 1) or text (iPart 2) of a language-file line.
  static QString SplitString(const QString &s, int iPart);
  // The text of number 2 of a language file (its own name), or the last line's text.
  static QString ReadLanguageName(const QString &sFilePath);

  void RegisterForm(ITranslatable *form);
  void UnregisterForm(ITranslatable *form);

  QList<std::pair<int, QString>> slLang; // sorted by number
  bool bVistaFontSet = true;
  bool bVistaFontAutoEnumLabels = false;
  bool bInited = false;
  bool bUseEnglish = true;
  QList<ITranslatable *> FormList;
  bool bUsePlurals = false;
  QString sCodepage;
  QString sTranslator;
  QString sLangFile;
};

// The one translator of the process (created on first use).
TGlobalTranslator &GlobalTranslator();
// Shorthand for windows: the translation of a number, with its English default.
inline QString Tr(int iID, const QString &sDefault, int iKind = tkCaption,
                  const QString &sObjectName = QString()) {
  return GlobalTranslator().GetTranslation(iID, sDefault, iKind, sObjectName);
}
