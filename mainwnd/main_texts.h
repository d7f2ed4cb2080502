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
inline constexpr Bilingual kWrongClipboard{"Clipboard contains wrong data format",
                                           "Буфер обмена содержит неправильный формат данных"};
inline constexpr Bilingual kSchemeUnreadable{"Error reading config file", "Ошибка при чтении файла конфигурации"};
inline constexpr Bilingual kFileDialogTitle{"Select file for converting", "Выберите файл для преобразования"};
inline constexpr Bilingual kConfirmDelete{"Do you really want to delete this scheme?",
                                          "Вы действительно хотите удалить эту схему?"};
inline constexpr Bilingual kDeleteFailed{"Can't delete this scheme!", "Невозможно удалить эту схему!"};

inline constexpr const char* kFileFilter = "Text Files (.txt;.eml)|*.txt; *.eml|All Files (*.*)|*.*||";
inline constexpr const char* kNoValue = "- -";
inline constexpr const char* kIntegerMessage = "Please enter an integer.";
inline constexpr const char* kRangeMessage = "Please enter an integer between %1 and %2.";

struct Label {
  int id;
  Bilingual text;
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
