/*
 * A process-wide list of object kinds that lives in a function-local static. Registering a kind
 * replaces any kind with the same name, ignoring case, and keeps the list sorted by iLoadOrder.
 * The finders return pointers into that list.
 */
#include "objects/ui/kindregistry.h"

#include <algorithm>

namespace {
std::vector<TObjectKind> &Kinds() {
  static std::vector<TObjectKind> kinds;
  return kinds;
}
} // namespace

void RegisterObjectKind(TObjectKind Kind) {
  auto &kinds = Kinds();
  // The finders return pointers into this vector, so a later registration or ClearObjectKinds can
  // invalidate any pointer they returned.
  kinds.erase(std::remove_if(kinds.begin(), kinds.end(),
                             [&](const TObjectKind &k) {
                               return k.sName.compare(Kind.sName, Qt::CaseInsensitive) == 0;
                             }),
              kinds.end());
  kinds.push_back(std::move(Kind));
  // The stable sort keeps kinds with the same iLoadOrder in the order they were registered.
  std::stable_sort(kinds.begin(), kinds.end(), [](const TObjectKind &a, const TObjectKind &b) {
    return a.iLoadOrder < b.iLoadOrder;
  });
}

const std::vector<TObjectKind> &ObjectKinds() { return Kinds(); }

const TObjectKind *FindObjectKind(const QString &sName) {
  for (const TObjectKind &k : Kinds())
    if (k.sName.compare(sName, Qt::CaseInsensitive) == 0)
      return &k;
  return nullptr;
}

const TObjectKind *FindObjectKindByMessage(int iMessage) {
  for (const TObjectKind &k : Kinds())
    if (k.iCommandMessage == iMessage)
      return &k;
  return nullptr;
}

void ClearObjectKinds() { Kinds().clear(); }
