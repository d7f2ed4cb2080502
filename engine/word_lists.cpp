// The word lists of the dictionary scoring, kept here as the program's string resources.
#include "engine/word_lists.h"


#include "engine/scoring.h"
#include "engine/win1251_literal.h"

// Builds exact-membership bitmaps for short Russian words from comma-separated Windows-1251 lists
// and answers whether a given run of bytes is one of those words. LoadWordLists joins the list
// strings into one text per word length, and FillSet then turns each text into set bits. A word's
// bit position is its letters read as base-32 digits, so a lookup computes one index and tests one
// bit, with no string comparison. Filling and lookup share TupleIndex and must agree on it. Until
// LoadWordLists has run the bitmaps are all zero and every lookup answers false.
std::uint64_t g_wordSet2[(1u << 10) / 64];
std::uint64_t g_wordSet3[(1u << 15) / 64];
std::uint64_t g_wordSet4[(1u << 20) / 64];
// One bit per three-letter beginning, hence 2^15 bits although the words have four letters.
std::uint64_t g_wordPrefix4[(1u << 15) / 64];

namespace {

// String 1: four-letter words, first part.
constexpr auto kString1 = Win1251(
    "АЗИИ,АЗОТ,АЛАЯ,АЛУЮ,АЛЫЙ,АОЗТ,АХТИ,БАГА,БАЗА,БАЗЕ,БАЗУ,БАЗЫ,БАЙТ,БАНК,БАРЕ,БАРЫ,БЕРИ,БЕТА,"
    "БИТЬ,БЛОК,БОЖЕ,БОЛЬ,БОРТ,БРАК,БРАТ,БРУС,БУДЬ,БУКВ,БУРЯ,БЫЛА,БЫЛИ,БЫЛО,БЫТЬ,БЮРО,ВАМИ,ВАША,"
    "ВАШЕ,ВАШИ,ВАШУ,ВВЕЛ,ВВОД,ВВОЗ,ВЕРА,ВЕСЬ,ВЗАД,ВЗЯВ,ВЗЯЛ,ВИДА,ВИДЕ,ВИДУ,ВИДЫ,ВИЦЕ,ВКУС,ВНИЗ,"
    "ВОДЫ,ВОЛИ,ВОЛЯ,ВОНЬ,ВОСК,ВРАГ,ВРАЧ,ВРЯД,ВСЕЙ,ВСЕМ,ВСЕХ,ВХОД,ВЫТЬ,ВЫШЕ,ГОДА,ГОРА,ГОРЕ,ГРАД,"
    "ГРОМ,ГРОТ,ГРУЗ,ДАЕТ,ДАЖЕ,ДАЛЬ,ДАМА,ДАМЫ,ДАСТ,ДАТА,ДАТЕ,ДАТУ,ДАТЫ,ДАТЬ,ДВУМ,ДВУХ,ДЕЛА,ДЕЛЕ,"
    "ДЕЛО,ДЕЛУ,ДЕМО,ДЕНЬ,ДИСК,ДНЕЙ,ДНЕМ,ДНЯМ,ДОКА,ДОКИ,ДОКУ,ДОЛГ,ДОЛЯ,ДОМА,ДРУГ,ДУЛО,ДУРА,ДУХЕ,"
    "ДУШИ,ДУШУ,ЕВРО,ЕДВА,ЕЛКА,ЕЛКИ,ЕЛКУ,ЕСЛИ,ЕСТЬ,ЖИВУ,ЖИТЬ,ЗВОН,ЗВУК,ЗИМА,ЗЛОЙ,ЗНАК,ЗНАЮ,ЗНАЯ,"
    "ЗОНА,ЗОНЫ,ИГЛА,ИГРА,ИГРЫ,ИДЕЕ,ИДЕТ,ИДЕЯ,ИДТИ,ИМЕН,ИМЕЮ,ИНОЕ,ИНОЙ,ИНЫМ,ИНЫХ,ИТАК,ИЩЕТ,КАДР,"
    "КАРТ,КЛУБ,КЛЮЧ,КНИГ,");

// String 2: three-letter words.
constexpr auto kString2 = Win1251(
    "АКТ,БАГ,БАЛ,БЕГ,БЕЗ,БИО,БИС,БИТ,БОГ,БОЙ,БОК,БОТ,БЫЛ,ВАМ,ВАС,ВАШ,ВЕК,ВЕС,ВИД,ВНЕ,ВОЗ,ВОН,"
    "ВОТ,ВСЕ,ВСЮ,ГАД,ГАЗ,ГДЕ,ГОД,ГОЛ,ДАЙ,ДАР,ДВА,ДВЕ,ДЕЛ,ДЛЯ,ДНЮ,ДНЯ,ДОК,ДОМ,ДУБ,ДУХ,ДЫМ,ЕГО,"
    "ЕДА,ЕЛИ,ЕЛЬ,ЕМУ,ЕЩЕ,ЖАР,ЗАЛ,ЗИГ,ЗРЯ,ИГР,ИЗО,ИЛИ,ИМЯ,ИСК,КАК,КЕМ,КОД,КОЕ,КОЛ,КОТ,КТО,КЭШ,"
    "ЛАЗ,ЛАК,ЛАТ,ЛЕТ,ЛИК,ЛИС,ЛУК,ЛУЧ,МАК,МЕД,МЕЧ,МИН,МИФ,МНЕ,МОИ,МОЙ,МЫС,НАД,НАМ,НАС,НАШ,НЕЙ,"
    "НЕМ,НЕТ,НИЗ,НИМ,НИХ,НОГ,НОС,ОБА,ОБЕ,ОНА,ОНИ,ОНО,ОСИ,ОТО,ПАР,ПИН,ПИР,ПОД,ПОЛ,ПРИ,ПРО,РАБ,"
    "РАД,РАЗ,РАК,РИМ,РИО,РИС,РОГ,РОД,РОК,РОМ,РОТ,РУБ,РУК,РЯД,САМ,САН,СЕК,СИХ,СОК,СОН,СУД,СУК,"
    "СУП,США,СЫН,ТАЗ,ТАК,ТАМ,ТЕЛ,ТЕМ,ТЕХ,ТИП,ТОЙ,ТОК,ТОМ,ТОН,ТОТ,ТРИ,ТУТ,УЖЕ,УМА,УМЫ,ФЕЯ,ФОН,"
    "ХИТ,ХОД,ЧАС,ЧЕЙ,ЧЕК,ЧЕМ,ЧЕТ,ЧТО,ЧЬЕ,ЧЬИ,ЧЬЮ,ЧЬЯ,ШАГ,ШЕФ,ШУМ,ЩИТ,ЩУП,ЭВМ,ЭКО,ЭКС,ЭЛЬ,ЭТА,"
    "ЭТИ,ЭТО,ЭТУ,ЮГО,ЯХТ");

// String 3: two-letter words.
constexpr auto kString3 = Win1251(
    "СО,ЖЕ,ВО,НО,БЫ,ВЫ,ТО,ОБ,МЫ,НУ,ТЫ,ЛИ,ДО,ЗА,ИЗ,ПО,ОТ,НА,НЕ,НИ,ИХ,ОН,УЖ,ЕЕ,ТЕ");

// String 5: four-letter words, second part.
constexpr auto kString5 = Win1251(
    "КОГО,КОДА,КОДЫ,КОЕЙ,КОЕМ,КОИМ,КОКА,КОЛЬ,КОМУ,КОНЬ,КРАБ,КРАЮ,КРЕМ,КРУГ,КРЫС,КУДА,КУРС,КУРЫ,"
    "КУЧА,КУЧИ,КЭША,КЭШУ,ЛАЙН,ЛЕВО,ЛЕНЬ,ЛЕСА,ЛЕТО,ЛЕТУ,ЛИБО,ЛИКУ,ЛИНК,ЛИСТ,ЛИТР,ЛИТЬ,ЛИЦЕ,ЛИЦО,"
    "ЛИШЬ,ЛОРД,ЛУКА,ЛУНА,ЛУЧА,ЛУЧИ,ЛУЧЬ,ЛЮДИ,МАЛА,МАЛО,МАТЧ,МАТЬ,МЕНЮ,МЕНЯ,МЕРА,МЕРЕ,МЕРЫ,МЕСТ,"
    "МИЛЬ,МИЛЮ,МИЛЯ,МИНА,МИНИ,МИНУ,МИРЕ,МНОЙ,МНОЮ,МОГУ,МОЕЙ,МОРЕ,МОЧЬ,МУКА,МУХА,МЫШИ,МЫШЬ,НАДО,"
    "НАЕМ,НАМИ,НАУК,НАША,НАШЕ,НАШИ,НЕБЕ,НЕБО,НЕГО,НЕМУ,НИЖЕ,НИМИ,НОГА,НОГИ,НОГУ,НОЖИ,НОЛЬ,НУЛЬ,"
    "ОБЕД,ОДИН,ОДНА,ОДНО,ОДНУ,ОКНА,ОКНЕ,ОКНО,ОКОН,ОПЫТ,ОФИС,ОЧКИ,ПАКТ,ПАРА,ПАРЫ,ПИЛА,ПИТЬ,ПИЩА,"
    "ПЛАН,ПЛОД,ПЛЮС,ПОКА,ПОЛЕ,ПОЛЯ,ПОРА,ПОРТ,ПОСТ,ПРИЗ,ПУСК,ПУТИ,ПУТЬ,ПЫЛЬ,ПЯДЬ,ПЯТЬ,РАДИ,РАДЫ,"
    "РАЗА,РАНО,РЕКУ,РЕЧИ,РЕЧЬ,РИСК,РОДА,РОЛИ,РОСТ,РУКА,РУКЕ,РУКИ,РУКУ,РЫБА,РЫБУ,РЯДА,РЯДЕ,РЯДУ,"
    "САМИ,САМО,САМУ,САНИ,");

// String 6: four-letter words, last part.
constexpr auto kString6 = Win1251(
    "СБОЙ,СБОР,СБОЮ,СВЕТ,СВОЕ,СВОИ,СВОЙ,СВОЮ,СВОЯ,СЕБЕ,СЕБЯ,СЕГО,СЕЛУ,СЕМЬ,СЕНЕ,СЕНО,СЕРП,СЕТИ,"
    "СЕТЬ,СИЛА,СИЛУ,СЛЕД,СЛОВ,СЛОН,СНЕГ,СОЛО,СОЛЬ,СОРТ,СОЮЗ,СПАД,СПАМ,СПОР,СРОК,СТОЛ,СТОН,СТОП,"
    "СУДЕ,СУДЯ,СУКА,СУММ,СУТИ,СУТЬ,СУХО,СЧЕТ,ТАЙМ,ТАКТ,ТАРА,ТАРЫ,ТВОЕ,ТВОЙ,ТВОЯ,ТЕБЕ,ТЕБЯ,ТЕЛЕ,"
    "ТЕЛО,ТЕМА,ТЕМП,ТЕМЫ,ТЕНЬ,ТЕСТ,ТЕЧЬ,ТИПА,ТИПУ,ТИПЫ,ТОГО,ТОЖЕ,ТОМА,ТОМУ,ТРАП,ТРЕМ,ТРЕХ,ТРУД,"
    "ТУДА,ТЬМА,ТЬМУ,ТЬМЫ,УГЛУ,УГОЛ,УДАР,УЗЕЛ,УЗЛЕ,УЛОВ,УРОК,УТКА,УХОД,УЧТУ,ФАЙЛ,ФАКС,ФАКТ,ФИРМ,"
    "ФЛАГ,ФОНА,ФОНД,ФОНТ,ФОРМ,ФОРС,ФОТО,ФУНТ,ХЛЕБ,ХОДЕ,ХОТЬ,ХОТЯ,ХОЧУ,ХРАМ,ХРЕН,ХРОМ,ХУЖЕ,ЦВЕТ,"
    "ЦЕЛИ,ЦЕЛЬ,ЦЕНА,ЦЕНУ,ЦЕНЫ,ЦЕПЬ,ЦИКЛ,ЦИРК,ЦИФР,ЧАСЫ,ЧАША,ЧАЩЕ,ЧЕГО,ЧЕМУ,ЧЕРТ,ЧЛЕН,ЧУТЬ,ЧЬЕЙ,"
    "ЧЬЕМ,ЧЬИМ,ЧЬИХ,ШАГЕ,ШАГИ,ШАНС,ШИРЕ,ШКАФ,ШНУР,ШТАБ,ШТАТ,ЩУКА,ЭТИМ,ЭТИХ,ЭТОЙ,ЭТОМ,ЭТОТ,ЯВНО,"
    "ЯДРА,ЯЗВА,ЯЗЫК,ЯЙЦА,ЯЙЦО,ЯРКО,ЯЩЕР,ЯЩИК");
// Only lengths 2 to 4 have a bitmap. The null for any other length is what IsListedWord turns into
// false.
std::uint64_t* SetOfLength(int m) {
  switch (m) {
    case 2: return g_wordSet2;
    case 3: return g_wordSet3;
    case 4: return g_wordSet4;
    default: return nullptr;
  }
}

// Letter-tuple index of m bytes, or -1 when a byte is outside А..Я.
long TupleIndex(const unsigned char* word, int m) {
  long index = 0;
  for (int i = 0; i < m; ++i) {
    // Lower-case letters (0xE0 and up) and Ё (0xA8) lie outside this range, so a word containing
    // one has no index.
    if (word[i] < 0xC0 || word[i] > 0xDF) return -1;
    // The 32 capitals fill 0xC0 to 0xDF, so the low five bits number them 0 to 31. ДОМ is 4, 14,
    // 12, which gives 4 * 1024 + 14 * 32 + 12 = 4556. Four letters need 20 bits, the size of
    // g_wordSet4.
    index = (index << 5) | (word[i] & 0x1F);
  }
  return index;
}

// Sets the bit of every m-letter word of the list; for the four-letter words also the bit of their
// first three letters. The sets start empty (static storage) and are filled once.
void FillSet(const std::string& list, int m) {
  // m must be 2, 3 or 4: the pointer is used below without a null check.
  std::uint64_t* set = SetOfLength(m);
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(',', start);
    // The last word may have no comma after it; it then ends with the text, and start moves past
    // the end, which stops the loop.
    if (end == std::string::npos) end = list.size();
    // Entries of another length, empty ones included, are skipped, since their index would not fit
    // this bitmap's layout.
    if (end - start == static_cast<std::size_t>(m)) {
      const long index = TupleIndex(reinterpret_cast<const unsigned char*>(list.data()) + start, m);
      if (index >= 0) {
        set[index >> 6] |= std::uint64_t{1} << (index & 63);
        // Dropping the last letter is a shift by 5, and 64 bits per element take 6 more, hence 11.
        // ДОМА has index 145792, which sets bit 12 of element 71, the same place ДОМ has in
        // g_wordSet3.
        if (m == 4) g_wordPrefix4[index >> 11] |= std::uint64_t{1} << ((index >> 5) & 63);
      }
    }
    start = end + 1;
  }
}

}  // namespace

// An id without a list, 4 among them, gives an empty string.
std::string WordListString(int id) {
  switch (id) {
    case 1: return kString1.str();
    case 2: return kString2.str();
    case 3: return kString3.str();
    case 5: return kString5.str();
    case 6: return kString6.str();
    default: return {};
  }
}

void LoadWordLists() {
  // The initialiser of a local static runs once even when threads call together; the others wait
  // until the lists and bitmaps are complete.
  static const bool loaded = [] {
    // Ids do not follow word length: 3 holds the two-letter words and 2 the three-letter ones.
    g_dictWords2 = WordListString(3);
    g_dictWords3 = WordListString(2);
    // Strings 1 and 5 end in a comma, which keeps the words apart where the parts join; 6 has none
    // and comes last.
    g_dictWords4 = WordListString(1) + WordListString(5) + WordListString(6);
    FillSet(g_dictWords2, 2);
    FillSet(g_dictWords3, 3);
    FillSet(g_dictWords4, 4);
    return true;
  }();
  (void)loaded;
}

bool IsListedWord(const unsigned char* word, int m) {
  const std::uint64_t* set = SetOfLength(m);
  // Tested before TupleIndex, so an unsupported length never reads the bytes of word.
  if (!set) return false;
  const long index = TupleIndex(word, m);
  return index >= 0 && TestBit(set, static_cast<std::uint32_t>(index));
}
