// Every text of the main window in both languages (UTF-8 here; the window shows them through Qt).
#pragma once

struct Bilingual {
  const char* english;
  const char* russian;
};

namespace main_texts {

inline constexpr Bilingual kPlaceholder{"No recoding", "Перекодировок не производилось!"};
inline constexpr Bilingual kCannotRecodeFile{"This text can not be auto-recoding",
                                             "К сожалению, этот файл не может быть автоматически перекодирован"};
inline constexpr Bilingual kCannotRecodeDrop{"This tex can not be auto-recoding",
                                             "К сожалению, этот файл не может быть автоматически перекодирован"};
inline constexpr Bilingual kCannotRecodeClipboard{
    "This text can not be auto-recoding", "К сожалению, этот текст не может быть автоматически перекодирован"};
inline constexpr Bilingual kErrorFromFile{"Error reading from file", "Ошибка при попытке считывания из файла"};
inline constexpr Bilingual kErrorFile{"Error reading file", "Ошибка при попытке считывания из файла"};
inline constexpr Bilingual kFileEmpty{"The file is empty", "Файл пуст"};
inline constexpr Bilingual kWrongClipboard{"Clipboard contains wrong data format",
                                           "Буфер обмена содержит неправильный формат данных"};
inline constexpr Bilingual kSchemeUnreadable{"Error reading config file", "Ошибка при чтении файла конфигурации"};
inline constexpr Bilingual kFileDialogTitle{"Select file for converting", "Выберите файл для преобразования"};
inline constexpr Bilingual kConfirmDelete{"Do you really want to delete this scheme?",
                                          "Вы действительно хотите удалить эту схему?"};
inline constexpr Bilingual kDeleteFailed{"Can't delete this scheme!", "Невозможно удалить эту схему!"};
inline constexpr Bilingual kFileNotFound{"File not found:\n%1", "Файл не найден:\n%1"};
inline constexpr Bilingual kHelpNotOpened{"The help page could not be opened:\n%1\n\nNo web browser could be started.",
                                          "Не удалось открыть страницу помощи:\n%1\n\nНе удалось запустить веб-браузер."};
inline constexpr Bilingual kAuto{"Auto", "Авто"};

// The desktop's form: "All files (*)" lists files without an extension too.
inline constexpr Bilingual kFileFilter{"Text files (*.txt *.eml);;All files (*)",
                                       "Текстовые файлы (*.txt *.eml);;Все файлы (*)"};
inline constexpr const char* kNoValue = "- -";
inline constexpr Bilingual kIntegerMessage{"Please enter an integer.", "Введите целое число."};
inline constexpr Bilingual kRangeMessage{"Please enter an integer between %1 and %2.",
                                         "Введите целое число от %1 до %2."};

struct Label {
  int id;
  Bilingual text;
};

// The keys of the commands, in QKeySequence's portable form; the tips name them. Several keys of
// one command are separated by "; ".
struct Shortcut {
  int command;
  const char* keys;
};

inline constexpr int kPrintResult = 32789;  // Ctrl+P: the preview of the selected line, printed

inline constexpr Shortcut kShortcuts[] = {
    {32778, "Ctrl+O"},       {32779, "Ctrl+V; Shift+Ins"}, {32780, "Ctrl+B"},  {32781, "Ctrl+S"},
    {32782, "Ctrl+C; Ctrl+Ins"}, {32784, "Ctrl+Shift+S"}, {32783, "Ctrl+U"},  {32787, "Enter"},
    {32785, "Ctrl+,"},       {32786, "Ctrl+F1"},           {32794, "F1"},      {32790, "Ctrl+Shift+U"},
    {1000, "F5"},            {1002, "Esc"},                {kPrintResult, "Ctrl+P"},
};

inline constexpr Label kLabels[] = {
    {1028, {"EXIT", "ВЫХОД"}},
    {1013, {"Select one variant of recoding :", "Варианты перекодировки (выберите подходящий вариант) :"}},
    {1015, {"Time of last recoding :", "Время последней перекодировки :"}},
    {1016, {"sec.", "сек."}},
    {1017, {"Whole found :", "Всего найдено :"}},
    {1018, {"var.", "вариант."}},
    {1020, {"var.", "вариант."}},
    {1019, {"Don't show more than :", "Выводить не более :"}},
};

inline constexpr Label kControlTips[] = {
    {1000, {"Recode", "Перекодировать"}},
    {1002, {"Stop recode", "Остановить перекодирование"}},
    {1022, {"Create new scheme", "Создать новую схему"}},
    {1021, {"Edit scheme", "Редактировать схему"}},
    {1010, {"Schemes for recoding", "Схемы для перекодирования"}},
    {1003, {"Variants of recoding", "Варианты перекодировки"}},
    {1023, {"Delete scheme", "Удалить схему"}},
};

inline constexpr Label kContextMenu[] = {
    {32774, {"Write whole document to the file", "Записать весь документ в файл"}},
    {32776, {"Put whole document to the clipboard", "Положить весь документ в буфер обмена"}},
    {32777, {"Save as scheme", "Сохранить как схему"}},
    {32788, {"Preview result of recoding", "Просмотреть результат перекодирования"}},
    {kPrintResult, {"Print whole document", "Напечатать весь документ"}},
};

// Toolbar buttons in order; 0 is a separator.
inline constexpr Label kToolbar[] = {
    {32778, {"From file", "Из файла"}},
    {32779, {"From clipboard", "Из буфера обмена"}},
    {0, {"", ""}},
    {32780, {"Batch convert", "Пакетный режим"}},
    {0, {"", ""}},
    {32781, {"To file", "Записать в файл"}},
    {32782, {"To clipboard", "Положить в буфер обмена"}},
    {32784, {"Save as scheme", "Сохранить как схему"}},
    {0, {"", ""}},
    {32783, {"View source text", "Просмотр исходного текста"}},
    {32787, {"View result of recoding", "Просмотр результата перекодирования"}},
    {0, {"", ""}},
    {32785, {"Settings", "Установки"}},
    {0, {"", ""}},
    {32786, {"About", "О программе"}},
    {32794, {"Help", "Помощь"}},
    {0, {"", ""}},
    {32790, {"Check the new versions", "Проверка новых версий"}},
};

}  // namespace main_texts
