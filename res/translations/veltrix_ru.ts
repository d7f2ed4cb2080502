<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Copyright (c) Tarnwick Labs
All rights reserved.</source>
        <translation>© Tarnwick Labs
Все права защищены.</translation>
    </message>
    <message>
        <source>SKARVEN official home page</source>
        <translation>Страница SKARVEN в сети</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
</context>
<context>
    <name>CBatchDlg</name>
    <message>
        <source>Text files (*.txt *.eml);;HTML documents (*.htm *.html);;All files (*)</source>
        <translation>Текстовые файлы (*.txt *.eml);;Документы HTML (*.htm *.html);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Batch convert</source>
        <translation>Пакетное преобразование</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Scheme</source>
        <translation>Схема</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Конвертировать</translation>
    </message>
    <message>
        <source>Select file(s) for converting</source>
        <translation>Выберите файл(ы) для преобразования</translation>
    </message>
    <message>
        <source>Select folder for output file(s)</source>
        <translation>Выберите папку для выходных файлов</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 — не папка.</translation>
    </message>
    <message>
        <source>Can&apos;t allocate memory. Terminate convert?</source>
        <translation>Не могу выделить память. Прекратить преобразование?</translation>
    </message>
    <message>
        <source>Can&apos;t open file </source>
        <translation>Не могу открыть файл </translation>
    </message>
    <message>
        <source>. Terminate convert?</source>
        <translation>. Прекратить преобразование?</translation>
    </message>
    <message>
        <source>skipped (Windows-1251 lacks some of its characters)</source>
        <translation>пропущен (в Windows-1251 нет некоторых его символов)</translation>
    </message>
    <message>
        <source>skipped (the target exists)</source>
        <translation>пропущен (файл назначения существует)</translation>
    </message>
    <message>
        <source>failed (can&apos;t write %1)</source>
        <translation>ошибка (не записывается %1)</translation>
    </message>
    <message>
        <source>Can&apos;t write to file </source>
        <translation>Не могу записать в файл </translation>
    </message>
    <message>
        <source>left alone (correct as it stands)</source>
        <translation>оставлен как есть (текст правильный)</translation>
    </message>
    <message>
        <source>left alone (nothing to repair)</source>
        <translation>оставлен как есть (нечего исправлять)</translation>
    </message>
    <message>
        <source>left alone (no repair found)</source>
        <translation>оставлен как есть (исправление не найдено)</translation>
    </message>
    <message>
        <source>skipped (empty)</source>
        <translation>пропущен (пустой)</translation>
    </message>
    <message>
        <source>skipped (not text)</source>
        <translation>пропущен (не текст)</translation>
    </message>
    <message>
        <source>skipped (UTF-16 text)</source>
        <translation>пропущен (текст UTF-16)</translation>
    </message>
    <message>
        <source>failed (can&apos;t open: %1)</source>
        <translation>ошибка (не открывается: %1)</translation>
    </message>
    <message>
        <source>failed (out of memory)</source>
        <translation>ошибка (не хватило памяти)</translation>
    </message>
    <message>
        <source>not done (stopped)</source>
        <translation>не обработан (остановлено)</translation>
    </message>
    <message>
        <source>Batch convert stopped.</source>
        <translation>Пакетное преобразование остановлено.</translation>
    </message>
    <message>
        <source>Batch convert finished.</source>
        <translation>Пакетное преобразование завершено.</translation>
    </message>
    <message>
        <source>
Converted: %1
Left alone: %2
Skipped: %3
Failed: %4</source>
        <translation>
Преобразовано: %1
Оставлено как есть: %2
Пропущено: %3
С ошибкой: %4</translation>
    </message>
    <message>
        <source>
Not done: %1</source>
        <translation>
Не обработано: %1</translation>
    </message>
    <message>
        <source>

Not converted:</source>
        <translation>

Не преобразованы:</translation>
    </message>
    <message>
        <source>
... and %1 more</source>
        <translation>
... и ещё %1</translation>
    </message>
</context>
<context>
    <name>CFileExistsDlg</name>
    <message>
        <source>Overwrite</source>
        <translation>Перезаписать</translation>
    </message>
    <message>
        <source>Overwrite All</source>
        <translation>Перезаписать Все</translation>
    </message>
    <message>
        <source>Change name</source>
        <translation>Изменить имя</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Skip All</source>
        <translation>Пропустить Все</translation>
    </message>
    <message>
        <source>The file %1 is already exists.</source>
        <translation>Файл %1 уже существует.</translation>
    </message>
</context>
<context>
    <name>CLinkLabel</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Системе не хватает памяти или ресурсов.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Указанный файл не найден.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Указанный путь не найден.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Система отказала в доступе к указанному файлу.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Для выполнения операции не хватило памяти.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Программа повреждена или не может быть запущена.</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Нарушение совместного доступа. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>Связь с программой для этого файла неполна или неверна.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Время ожидания ответа истекло.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Обмен данными с программой не удался.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Программа занята другим запросом.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Нет программы, связанной с этим типом файлов.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>Указанная библиотека не найдена.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Неизвестная ошибка (%1).</translation>
    </message>
    <message>
        <source>No web browser could be started.</source>
        <translation>Не удалось запустить веб-браузер.</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:</source>
        <translation>Не удалось открыть ссылку:</translation>
    </message>
</context>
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
<context>
    <name>CPreviewDlg</name>
    <message>
        <source>The text holds a zero byte: the clipboard got only the %1 characters before it.</source>
        <translation>В тексте есть нулевой байт: в буфер обмена попали только %1 символов перед ним.</translation>
    </message>
    <message>
        <source>Preview of the source document</source>
        <translation>Просмотр исходного документа</translation>
    </message>
    <message>
        <source>Preview of the result</source>
        <translation>Предварительный просмотр результата</translation>
    </message>
    <message>
        <source>Recoding :</source>
        <translation>Проведенные перекодировки :</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Write to the file</source>
        <translation>Записать в файл</translation>
    </message>
    <message>
        <source>Write to the clipboard</source>
        <translation>Записать в буфер обмена</translation>
    </message>
    <message>
        <source>Save as scheme</source>
        <translation>Сохранить как схему</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Can&apos;t allocate memory</source>
        <translation>Ошибка при выделении памяти</translation>
    </message>
    <message>
        <source>Save result</source>
        <translation>Сохранить результат</translation>
    </message>
    <message>
        <source>Can&apos;t allocate memory</source>
        <comment>the data</comment>
        <translation>Ошибка при выделении памяти под данные</translation>
    </message>
    <message>
        <source>Error creating file</source>
        <translation>Ошибка при попытке создания файла</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>Ошибка при попытке записи в файл</translation>
    </message>
    <message>
        <source>This line needs no recoding chain: reading the text this way alone repairs it (%1). A scheme holds only a chain, so there is nothing to save.</source>
        <translation>Для этой строки цепочка перекодировок не нужна: текст исправляет одно его прочтение (%1). Схема хранит только цепочку, поэтому сохранять нечего.</translation>
    </message>
    <message>
        <source>This line has no recoding chain: there is nothing to save as a scheme.</source>
        <translation>У этой строки нет цепочки перекодировок: сохранять как схему нечего.</translation>
    </message>
    <message>
        <source>Error printing the document</source>
        <translation>Ошибка при печати документа</translation>
    </message>
</context>
<context>
    <name>CSchemeEditDlg</name>
    <message>
        <source>No</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>Create new scheme</source>
        <translation>Создание новой схемы</translation>
    </message>
    <message>
        <source>Edit scheme </source>
        <translation>Редактирование схемы </translation>
    </message>
    <message>
        <source>Filter 1 :</source>
        <translation>Фильтр 1 :</translation>
    </message>
    <message>
        <source>Filter 2 :</source>
        <translation>Фильтр 2 :</translation>
    </message>
    <message>
        <source>Filter 3 :</source>
        <translation>Фильтр 3 :</translation>
    </message>
    <message>
        <source>Filter 4 :</source>
        <translation>Фильтр 4 :</translation>
    </message>
    <message>
        <source>Scheme name :</source>
        <translation>Название схемы :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>CSchemeNameDlg</name>
    <message>
        <source>Save %1 as scheme</source>
        <translation>Сохранить %1 как схему</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Enter scheme name</source>
        <translation>Введите название схемы</translation>
    </message>
</context>
<context>
    <name>CSetupDlg</name>
    <message>
        <source>Don&apos;t show warning message about impossibility of auto-recoding</source>
        <translation>Не выводить сообщение о невозможности автоматической перекодировки</translation>
    </message>
    <message>
        <source>Don&apos;t show warning message about wrong format of data in clipboard</source>
        <translation>Не выводить сообщение о неправильном формате данных в буфере обмена</translation>
    </message>
    <message>
        <source>scheme changed</source>
        <translation>выбора схемы</translation>
    </message>
    <message>
        <source>Save last used scheme</source>
        <translation>Запоминать последнюю использованную схему</translation>
    </message>
    <message>
        <source>Recode &quot;W&quot; as &quot;В&quot; (otherwise as &quot;Щ&quot;)</source>
        <translation>Перекодировать &quot;W&quot; как &quot;В&quot; (иначе как &quot;Щ&quot;)</translation>
    </message>
    <message>
        <source>Don&apos;t recode &quot;SJ&quot; as &quot;Щ&quot;</source>
        <translation>Не перекодировать &quot;SJ&quot; как &quot;Щ&quot;</translation>
    </message>
    <message>
        <source>Show preview window by double click</source>
        <translation>Выводить окно просмотра по двойному щелчку мыши</translation>
    </message>
    <message>
        <source>read from file</source>
        <translation>счит. из файла</translation>
    </message>
    <message>
        <source>read from clipb.</source>
        <translation>счит. из буф. об.</translation>
    </message>
    <message>
        <source>Auto-refresh from clipboard</source>
        <translation>Автоматическое обновление данных из буфера обмена</translation>
    </message>
    <message>
        <source>Separate english words</source>
        <translation>Отделять английские слова</translation>
    </message>
    <message>
        <source>Smart detection (dictionary check)</source>
        <translation>Умное распознавание (проверка по словарю)</translation>
    </message>
    <message>
        <source>Window manager&apos;s frames (main window: at the next start)</source>
        <translation>Рамки окон системы (главное окно — при следующем запуске)</translation>
    </message>
    <message>
        <source>As the source</source>
        <translation>Как у источника</translation>
    </message>
    <message>
        <source>Program setup</source>
        <translation>Установки программы</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Шрифты</translation>
    </message>
    <message>
        <source>Recode immediately after:</source>
        <translation>Перекодировать сразу после:</translation>
    </message>
    <message>
        <source>Interface language  :</source>
        <translation>Язык интерфейса  :</translation>
    </message>
    <message>
        <source>Latinica:</source>
        <translation>Латиница:</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Output encoding :</source>
        <translation>Кодировка вывода :</translation>
    </message>
    <message>
        <source>Precision of auto-recoding                                                  (7-optimal, 0-show all)</source>
        <translation>Точность автоматической перекодировки  (7-оптимальная, 0-выводить все)</translation>
    </message>
</context>
<context>
    <name>CUpdateCheck</name>
    <message>
        <source>Can&apos;t initialize internet connection!</source>
        <translation>Невозможно проинициализировать соединение с Internet!</translation>
    </message>
    <message>
        <source>Can&apos;t connect to the SKARVEN server!</source>
        <translation>Невозможно подключиться к серверу SKARVEN!</translation>
    </message>
    <message>
        <source>Can&apos;t read data from the SKARVEN server!</source>
        <translation>Невозможно прочитать данные с сервера SKARVEN!</translation>
    </message>
    <message>
        <source>No new version.</source>
        <translation>Нет новой версии.</translation>
    </message>
    <message>
        <source>NEW VERSION FOUND!!!
Would you like to see more info?</source>
        <translation>НОВАЯ ВЕРСИЯ НАЙДЕНА!!!
Хотите увидеть дополнительную информацию?</translation>
    </message>
    <message>
        <source>Would you like to go to the SKARVEN home page and get the new version?</source>
        <translation>Вы хотите пойти на домашнюю страницу SKARVEN и взять новую версию?</translation>
    </message>
</context>
<context>
    <name>LengthLimit</name>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Введите не более %1 символов.</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Введите целое число.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Введите целое число от %1 до %2.</translation>
    </message>
</context>
<context>
    <name>OutputEncoding</name>
    <message>
        <source>The result holds %1 character(s) that Windows-1251 does not have (%2).
Write them as &quot;?&quot;?</source>
        <translation>В результате есть символы, которых нет в Windows-1251 (%1: %2).
Записать их как «?»?</translation>
    </message>
</context>
<context>
    <name>RunTexts</name>
    <message>
        <source>Repaired</source>
        <translation>Текст исправлен</translation>
    </message>
    <message>
        <source>The text is correct as it stands</source>
        <translation>Текст правилен в том виде, как есть</translation>
    </message>
    <message>
        <source>Nothing to repair: the text has no Cyrillic to recode</source>
        <translation>Исправлять нечего: в тексте нет кириллицы для перекодировки</translation>
    </message>
    <message>
        <source>The text looks damaged, but no repair was found</source>
        <translation>Текст выглядит испорченным, но исправить его не удалось</translation>
    </message>
    <message>
        <source>Read as %1</source>
        <translation>Прочитан как %1</translation>
    </message>
    <message>
        <source>lost letters given back: %1</source>
        <translation>возвращено потерянных букв: %1</translation>
    </message>
    <message>
        <source>unknown (U+FFFD): %1</source>
        <translation>не опознано (U+FFFD): %1</translation>
    </message>
</context>
<context>
    <name>StoreTexts</name>
    <message>
        <source>Scheme with this name already exists</source>
        <translation>Схема с таким названием уже существует</translation>
    </message>
    <message>
        <source>Scheme with this variant of recoding already exists</source>
        <translation>Схема с таким вариантом перекодировки уже существует</translation>
    </message>
    <message>
        <source>Scheme with this name and variant of recoding already exists</source>
        <translation>Схема с таким названием и вариантом перекодировки уже существует</translation>
    </message>
    <message>
        <source>Can&apos;t save scheme!</source>
        <translation>Невозможно сохранить схему!</translation>
    </message>
    <message>
        <source>Can&apos;t delete this scheme!</source>
        <translation>Невозможно удалить эту схему!</translation>
    </message>
    <message>
        <source>Error reading config file</source>
        <translation>Ошибка при чтении файла конфигурации</translation>
    </message>
    <message>
        <source>Can&apos;t read schemes</source>
        <translation>Невозможно прочитать схемы</translation>
    </message>
    <message>
        <source>Previous version of SKARVEN II has been installed on your computer. New format of the recoding-schemes is not compatible with old format. New schemes will be created and old schemes will be removed (auto-converting is impossible).

To continue press OK, to exit press Cancel.</source>
        <translation>У Вас была установлена предыдущая версия SKARVEN II. Формат схем перекодировки новой версии не совместим со старым форматом. Будут созданы новые схемы и удалены старые (автоматическое конвертирование невозможно).

Для продолжения нажмите OK, для выхода Отмена.</translation>
    </message>
</context>
</TS>
