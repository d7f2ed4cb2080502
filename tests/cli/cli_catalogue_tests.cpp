// The command line's texts come from its gettext catalogue, looked up in share/locale beside the
// program's bin folder, in the language the locale names; without a catalogue every text is English.
#include <cstdlib>

#include "cli_fixture.h"

namespace {

class CliCatalogueTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    if (std::string(VELTRIX_MSGFMT).empty()) GTEST_SKIP() << "no msgfmt (gettext)";
  }

  // The built program in PREFIX/bin of a tree of its own, with a catalogue compiled from `po` for
  // `language` in PREFIX/share/locale (none when `po` is empty).
  std::string Placed(const std::string& language = {}, const std::string& po = {}) {
    const std::string bin = dir_ / "tree/bin", locale = dir_ / "tree/share/locale";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(locale);
    std::filesystem::copy_file(VELTRIX_CLI_PATH, bin + "/veltrix-cli");
    if (!po.empty()) {
      const std::string folder = locale + "/" + language + "/LC_MESSAGES";
      std::filesystem::create_directories(folder);
      const std::string source = Write(language + ".po", po);
      const std::string cmd =
          std::string(VELTRIX_MSGFMT) + " --check -o '" + folder + "/veltrix-cli.mo' '" + source + "'";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    return bin + "/veltrix-cli";
  }

  static std::string Po(const std::string& language, const std::string& entries) {
    return "msgid \"\"\nmsgstr \"\"\n\"Language: " + language +
           "\\n\"\n\"MIME-Version: 1.0\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n\n" + entries;
  }

  static CliOptions In(const std::string& program, const std::string& locale) {
    CliOptions o;
    o.program = program;
    o.env = {{"LC_ALL", locale}};
    return o;
  }
};

TEST_F(CliCatalogueTest, RussianTextsAreTheCataloguesOwn) {
  const std::string cli = Placed("ru", Po("ru", "msgid \"unknown command \\\"%1\\\"\"\n"
                                                "msgstr \"команда «%1» этому каталогу не известна\"\n"));
  CliRun r = RunCli({"frob"}, In(cli, "ru_RU.UTF-8"));
  EXPECT_EQ(r.status, 2);
  // The line the catalogue does not hold stays in the code's English.
  EXPECT_EQ(r.err, "veltrix-cli: команда «frob» этому каталогу не известна\n"
                   "Try 'veltrix-cli --help' for more information.\n");
  // The system's reasons follow the catalogue's language (the C library's own Russian).
  CliRun folder = RunCli({"recode", "-c", "kw", dir_.path()}, In(cli, "ru_RU.UTF-8"));
  EXPECT_EQ(folder.err, "veltrix-cli: " + dir_.path() + ": Это каталог\n");
}

TEST_F(CliCatalogueTest, WithoutACatalogueEveryTextIsEnglish) {
  const std::string cli = Placed();
  CliRun r = RunCli({"frob"}, In(cli, "ru_RU.UTF-8"));
  EXPECT_EQ(r.err, "veltrix-cli: unknown command \"frob\"\nTry 'veltrix-cli --help' for more information.\n");
  CliRun folder = RunCli({"recode", "-c", "kw", dir_.path()}, In(cli, "ru_RU.UTF-8"));
  EXPECT_EQ(folder.err, "veltrix-cli: " + dir_.path() + ": Is a directory\n");
  CliRun help = RunCli({"--help"}, In(cli, "ru_RU.UTF-8"));
  EXPECT_EQ(help.out.rfind("Usage: veltrix-cli", 0), 0u) << help.out.substr(0, 80);
}

// A language is added by its catalogue alone; the locale chooses it.
TEST_F(CliCatalogueTest, AnotherLanguageIsItsCatalogue) {
  const std::string cli = Placed("de", Po("de", "msgid \"a command is needed\"\nmsgstr \"ein Befehl fehlt\"\n"
                                                "msgid \"Try '%1 --help' for more information.\"\n"
                                                "msgstr \"Mehr mit »%1 --help«.\"\n"));
  CliRun de = RunCli({}, In(cli, "de_DE.UTF-8"));
  EXPECT_EQ(de.status, 2);
  EXPECT_EQ(de.err, "veltrix-cli: ein Befehl fehlt\nMehr mit »veltrix-cli --help«.\n");
  CliRun ru = RunCli({}, In(cli, "ru_RU.UTF-8"));
  EXPECT_EQ(ru.err, "veltrix-cli: a command is needed\nTry 'veltrix-cli --help' for more information.\n");
}

// The built catalogue holds the texts the program prints in Russian, --help included.
TEST_F(CliCatalogueTest, BuiltCatalogueSpeaksRussian) {
  CliOptions ru;
  ru.env = {{"LC_ALL", "ru_RU.UTF-8"}};
  CliRun r = RunCli({}, ru);
  EXPECT_EQ(r.err, "veltrix-cli: нужна команда\nПодробнее: «veltrix-cli --help».\n");
  CliRun range = RunCli({"settings", "set", "Recoding Parameters", "Precision", "12"}, ru);
  EXPECT_EQ(range.err, "veltrix-cli: «Precision» принимает от 0 до 9, а не 12\n"
                       "Подробнее: «veltrix-cli settings --help».\n");
  CliRun help = RunCli({"batch", "--help"}, ru);
  EXPECT_EQ(help.out.rfind("Использование: veltrix-cli batch (-s НАЗВАНИЕ | -c ВАРИАНТ | --auto)", 0), 0u)
      << help.out.substr(0, 120);
}

// The stores speak English; the command line shows their messages from its catalogue.
TEST_F(CliCatalogueTest, StoreMessagesComeFromTheCatalogue) {
  CliOptions ru;
  ru.env = {{"LC_ALL", "ru_RU.UTF-8"}};
  CliRun taken = RunCli({"schemes", "add", "Koi->Win", "ai ak"}, ru);
  EXPECT_EQ(taken.status, 1);
  EXPECT_EQ(taken.err, "veltrix-cli: Схема с таким названием уже существует\n");
  CliRun english = RunCli({"schemes", "add", "Koi->Win", "ai ak"});
  EXPECT_EQ(english.err, "veltrix-cli: Scheme with this name already exists\n");
}

}  // namespace
