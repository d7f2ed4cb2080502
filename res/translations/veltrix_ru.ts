<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>CMainDlg</name>
    <message>
        <source>No recoding</source>
        <translation>Перекодировок не производилось!</translation>
    </message>
    <message>
        <source>This text can not be auto-recoding</source>
        <translation>К сожалению, этот файл не может быть автоматически перекодирован</translation>
    </message>
    <message>
        <source>This tex can not be auto-recoding</source>
        <translation>К сожалению, этот файл не может быть автоматически перекодирован</translation>
    </message>
    <message>
        <source>This text can not be auto-recoding</source>
        <comment>the clipboard</comment>
        <translation>К сожалению, этот текст не может быть автоматически перекодирован</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>Ошибка при попытке считывания из файла</translation>
    </message>
    <message>
        <source>Error reading file</source>
        <translation>Ошибка при попытке считывания из файла</translation>
    </message>
    <message>
        <source>Clipboard contains wrong data format</source>
        <translation>Буфер обмена содержит неправильный формат данных</translation>
    </message>
    <message>
        <source>Error reading config file</source>
        <translation>Ошибка при чтении файла конфигурации</translation>
    </message>
    <message>
        <source>Select file for converting</source>
        <translation>Выберите файл для преобразования</translation>
    </message>
    <message>
        <source>Do you really want to delete this scheme?</source>
        <translation>Вы действительно хотите удалить эту схему?</translation>
    </message>
    <message>
        <source>Can&apos;t delete this scheme!</source>
        <translation>Невозможно удалить эту схему!</translation>
    </message>
    <message>
        <source>File not found:
%1</source>
        <translation>Файл не найден:
%1</translation>
    </message>
    <message>
        <source>The help page could not be opened:
%1

No web browser could be started.</source>
        <translation>Не удалось открыть страницу помощи:
%1

Не удалось запустить веб-браузер.</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Text files (*.txt *.eml);;All files (*)</source>
        <translation>Текстовые файлы (*.txt *.eml);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Введите целое число.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Введите целое число от %1 до %2.</translation>
    </message>
    <message>
        <source>EXIT</source>
        <translation>ВЫХОД</translation>
    </message>
    <message>
        <source>Select one variant of recoding :</source>
        <translation>Варианты перекодировки (выберите подходящий вариант) :</translation>
    </message>
    <message>
        <source>Time of last recoding :</source>
        <translation>Время последней перекодировки :</translation>
    </message>
    <message>
        <source>sec.</source>
        <translation>сек.</translation>
    </message>
    <message>
        <source>Whole found :</source>
        <translation>Всего найдено :</translation>
    </message>
    <message>
        <source>var.</source>
        <translation>вариант.</translation>
    </message>
    <message>
        <source>Don&apos;t show more than :</source>
        <translation>Выводить не более :</translation>
    </message>
    <message>
        <source>Recode</source>
        <translation>Перекодировать</translation>
    </message>
    <message>
        <source>Stop recode</source>
        <translation>Остановить перекодирование</translation>
    </message>
    <message>
        <source>Create new scheme</source>
        <translation>Создать новую схему</translation>
    </message>
    <message>
        <source>Edit scheme</source>
        <translation>Редактировать схему</translation>
    </message>
    <message>
        <source>Schemes for recoding</source>
        <translation>Схемы для перекодирования</translation>
    </message>
    <message>
        <source>Variants of recoding</source>
        <translation>Варианты перекодировки</translation>
    </message>
    <message>
        <source>Delete scheme</source>
        <translation>Удалить схему</translation>
    </message>
    <message>
        <source>Write whole document to the file</source>
        <translation>Записать весь документ в файл</translation>
    </message>
    <message>
        <source>Put whole document to the clipboard</source>
        <translation>Положить весь документ в буфер обмена</translation>
    </message>
    <message>
        <source>Save as scheme</source>
        <translation>Сохранить как схему</translation>
    </message>
    <message>
        <source>Preview result of recoding</source>
        <translation>Просмотреть результат перекодирования</translation>
    </message>
    <message>
        <source>Print whole document</source>
        <translation>Напечатать весь документ</translation>
    </message>
    <message>
        <source>From file</source>
        <translation>Из файла</translation>
    </message>
    <message>
        <source>From clipboard</source>
        <translation>Из буфера обмена</translation>
    </message>
    <message>
        <source>Batch convert</source>
        <translation>Пакетный режим</translation>
    </message>
    <message>
        <source>To file</source>
        <translation>Записать в файл</translation>
    </message>
    <message>
        <source>To clipboard</source>
        <translation>Положить в буфер обмена</translation>
    </message>
    <message>
        <source>View source text</source>
        <translation>Просмотр исходного текста</translation>
    </message>
    <message>
        <source>View result of recoding</source>
        <translation>Просмотр результата перекодирования</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Установки</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source>Check the new versions</source>
        <translation>Проверка новых версий</translation>
    </message>
    <message>
        <source>The file is empty</source>
        <translation>Файл пуст</translation>
    </message>
</context>
</TS>
