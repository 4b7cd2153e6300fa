// Entry of the unit tests: the built-in English texts, as the program has
// them before it reads a language file, so that a test of a text is not
// failed by the "not inited" report of the translator.
#include "app/translator.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  GlobalTranslator().Init(QString(), QString());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
