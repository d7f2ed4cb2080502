// Correct text of another script saved in its own 8-bit page is left as it stands, also where a token
// holds two words or a long text holds a typing slip of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/accurate/accurate_detection.h"
#include "engine/faithful/detection.h"
#include "tests/accurate/accurate_support.h"

namespace {

class OwnPage : public testing::Test {
 protected:
  void SetUp() override { InitDetectionTables(); }
};

TEST_F(OwnPage, GreekIsLeftAloneInItsPages) {
  const char* texts[] = {
      "Γράφτηκε από τον/την %s και %s.",
      "Αποστολή/λήψη μηνυμάτων",
      // one word of many joined by a slip, with its final ς inside
      "Το πρόγραμμα συγκρίνει δύο αρχεία και τυπώνει τη θέση της πρώτης διαφοράς. Αν τα αρχεία είναι ίδια, "
      "δεν τυπώνει τίποτα. Η επιλογή αυτή δείχνει όλες τιςδιαφορές μαζί με τις τιμές των ψηφίων, και η άλλη "
      "επιλογή σιωπά εντελώς.",
  };
  for (const char* page : {"CP1253", "ISO-8859-7"}) {
    for (const char* t : texts) {
      std::string bytes;
      ASSERT_TRUE(IconvConvert(page, "UTF-8", t, bytes)) << page << ": " << t;
      const SourceRun run = RunSource(bytes, false);
      EXPECT_TRUE(run.lines.empty()) << page << ": " << t << ": offered " << BestVariant(run.lines);
      EXPECT_EQ(run.verdict, RunVerdict::CorrectAsItStands) << page << ": " << t;
    }
  }
}

// Thai writes ะ after the า of its vowel เ–าะ ("เพราะ", "because").
TEST_F(OwnPage, ThaiIsLeftAloneInItsPages) {
  const char* texts[] = {
      "ไม่มีการเขียนรายงาน apport เพราะถึงขีดจำกัด MaxReports แล้ว",
      "เพราะฉะนั้น",
  };
  for (const char* page : {"TIS-620", "CP874"}) {
    for (const char* t : texts) {
      std::string bytes;
      ASSERT_TRUE(IconvConvert(page, "UTF-8", t, bytes)) << page << ": " << t;
      const SourceRun run = RunSource(bytes, false);
      EXPECT_TRUE(run.lines.empty()) << page << ": " << t << ": offered " << BestVariant(run.lines);
      EXPECT_EQ(run.verdict, RunVerdict::CorrectAsItStands) << page << ": " << t;
    }
  }
}

}  // namespace
