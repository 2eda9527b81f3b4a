<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ScreenGrab</name>
    <message>
        <source>слежение за экраном здесь не поддерживается</source>
        <translation>watching the screen is not supported here</translation>
    </message>
    <message>
        <source>Захват не удался: </source>
        <translation>Capture failed: </translation>
    </message>
    <message>
        <source>нет папки изображений %1, куда рабочий стол сохраняет снимки, и создать её не удалось: %2</source>
        <translation>there is no pictures folder %1 where the desktop saves screenshots, and it could not be made: %2</translation>
    </message>
    <message>
        <source>не удалось подключиться к PipeWire</source>
        <translation>could not connect to PipeWire</translation>
    </message>
    <message>
        <source>трансляция экрана прервалась: %1</source>
        <translation>the screen cast broke off: %1</translation>
    </message>
    <message>
        <source>ошибка PipeWire</source>
        <translation>PipeWire error</translation>
    </message>
    <message>
        <source>трансляция экрана закончилась</source>
        <translation>the screen cast has ended</translation>
    </message>
    <message>
        <source>трансляция экрана прервалась: PipeWire закрылся</source>
        <translation>the screen cast broke off: PipeWire closed</translation>
    </message>
    <message>
        <source>его содержимое стёрто</source>
        <translation>its contents were erased</translation>
    </message>
    <message>
        <source>стереть его содержимое не удалось</source>
        <translation>its contents could not be erased</translation>
    </message>
    <message>
        <source>файл снимка %1 — символическая ссылка, снимок не принят</source>
        <translation>the screenshot file %1 is a symbolic link, the screenshot is not taken</translation>
    </message>
    <message>
        <source>файл снимка %1 не открывается: %2</source>
        <translation>the screenshot file %1 does not open: %2</translation>
    </message>
    <message>
        <source>файл снимка %1 не читается: %2</source>
        <translation>the screenshot file %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>файл снимка %1 — не обычный файл, снимок не принят</source>
        <translation>the screenshot file %1 is not a regular file, the screenshot is not taken</translation>
    </message>
    <message>
        <source>файл снимка %1 принадлежит другому пользователю, снимок не принят, %2; этот файл может удалить только его владелец или администратор</source>
        <translation>the screenshot file %1 belongs to another user, the screenshot is not taken, %2; only its owner or an administrator can delete this file</translation>
    </message>
    <message>
        <source>у файла снимка %1 есть другие имена, снимок не принят, %2</source>
        <translation>the screenshot file %1 has other names, the screenshot is not taken, %2</translation>
    </message>
    <message>
        <source>снимок экрана остался в файле %1: удалить его не удалось (%2), %3</source>
        <translation>the screenshot stayed in the file %1: it could not be deleted (%2), %3</translation>
    </message>
    <message>
        <source>файл подменён</source>
        <translation>the file was replaced</translation>
    </message>
    <message>
        <source>рабочий стол не предлагает трансляцию экрана</source>
        <translation>the desktop offers no screen cast</translation>
    </message>
    <message>
        <source>нет сеансовой шины D-Bus</source>
        <translation>there is no D-Bus session bus</translation>
    </message>
    <message>
        <source>пользователь не дал показать экран</source>
        <translation>the user did not share the screen</translation>
    </message>
    <message>
        <source>рабочий стол отказал в трансляции экрана (ответ портала %1)</source>
        <translation>the desktop refused the screen cast (portal answer %1)</translation>
    </message>
    <message>
        <source> (портал не назвал сеанс)</source>
        <translation> (the portal named no session)</translation>
    </message>
    <message>
        <source> (портал не назвал поток)</source>
        <translation> (the portal named no stream)</translation>
    </message>
    <message>
        <source>портал не открыл PipeWire (%1)</source>
        <translation>the portal did not open PipeWire (%1)</translation>
    </message>
    <message>
        <source>трансляция экрана остановлена на рабочем столе</source>
        <translation>the screen cast was stopped on the desktop</translation>
    </message>
    <message>
        <source>трансляция экрана ещё не началась</source>
        <translation>the screen cast has not started yet</translation>
    </message>
    <message>
        <source>установите xdg-desktop-portal-gnome, -kde или -wlr с -gtk</source>
        <translation>install xdg-desktop-portal-gnome, -kde or -wlr with -gtk</translation>
    </message>
    <message>
        <source>рабочий стол запомнил ответ «Запретить» на вопрос, можно ли программам делать снимки экрана; разрешите их командой gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore --object-path /org/freedesktop/impl/portal/PermissionStore --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot &apos;&apos; &quot;[&apos;yes&apos;]&quot;</source>
        <translation>the desktop remembered the answer “Deny” to whether programs may take screenshots; allow them with the command gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore --object-path /org/freedesktop/impl/portal/PermissionStore --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot '' "['yes']"</translation>
    </message>
    <message>
        <source>снимок экрана отменён на рабочем столе</source>
        <translation>the screenshot was cancelled on the desktop</translation>
    </message>
    <message>
        <source>рабочий стол отказал в снимке экрана (ответ портала %1)</source>
        <translation>the desktop refused the screenshot (portal answer %1)</translation>
    </message>
    <message>
        <source>нет сеансовой шины D-Bus; установите dbus-user-session и войдите в сеанс заново</source>
        <translation>there is no D-Bus session bus; install dbus-user-session and log in again</translation>
    </message>
    <message>
        <source>портал снимков экрана не отвечает</source>
        <translation>the screenshot portal does not answer</translation>
    </message>
    <message>
        <source>нет портала снимков экрана</source>
        <translation>there is no screenshot portal</translation>
    </message>
    <message>
        <source>снимок экрана отменён</source>
        <translation>the screenshot was cancelled</translation>
    </message>
    <message>
        <source>рабочий стол не прислал снимок за %1 с; если он спрашивал, можно ли делать снимки экрана, повторите захват и ответьте «Разрешить»</source>
        <translation>the desktop sent no screenshot within %1 s; if it asked whether screenshots may be taken, capture again and answer “Allow”</translation>
    </message>
    <message>
        <source>портал снимков экрана прислал не имя файла (%1)</source>
        <translation>the screenshot portal sent something other than a file name (%1)</translation>
    </message>
    <message>
        <source>портал снимков экрана прислал файл, который не читается как картинка (%1)</source>
        <translation>the screenshot portal sent a file that does not read as a picture (%1)</translation>
    </message>
    <message>
        <source>нет связи с X-сервером (переменная DISPLAY)</source>
        <translation>no connection to the X server (variable DISPLAY)</translation>
    </message>
    <message>
        <source>X-сервер не отдал изображение экрана (GetImage)</source>
        <translation>the X server gave no picture of the screen (GetImage)</translation>
    </message>
    <message>
        <source>экран X-сервера не в 24-битном цвете; запустите сеанс с глубиной цвета 24</source>
        <translation>the X server's screen is not in 24-bit colour; start a session of colour depth 24</translation>
    </message>
</context>
<context>
    <name>TFormCapturePicture</name>
    <message>
        <source>Щёлкните левую верхнюю ячейку игрового поля (Esc - отмена)</source>
        <translation>Click the top left cell of the game's board (Esc - cancel)</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Перестановка</source>
        <translation>Swap</translation>
    </message>
    <message>
        <source>Детонация</source>
        <translation>Detonation</translation>
    </message>
    <message>
        <source>Сдвиг</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Альтернативная атака</source>
        <translation>Alternative attack</translation>
    </message>
    <message>
        <source>Ритуал крови</source>
        <translation>Blood ritual</translation>
    </message>
    <message>
        <source>Собранные кристаллы</source>
        <translation>Gems collected</translation>
    </message>
    <message>
        <source>Собранные черепа</source>
        <translation>Skulls collected</translation>
    </message>
    <message>
        <source>Властелин стихий - Количество сложений</source>
        <translation>Lord of elements - number of merges</translation>
    </message>
    <message>
        <source>Хаос - Количество пустых ячеек</source>
        <translation>Chaos - number of empty cells</translation>
    </message>
    <message>
        <source>Бурлящая кровь - красных кристаллов больше</source>
        <translation>Boiling blood - more red gems</translation>
    </message>
    <message>
        <source>Если стол не соответствует вашему кликните по несоответствующей ячейки правой кнопкой мыши</source>
        <translation>If the board differs from yours, right-click the cell that differs</translation>
    </message>
    <message>
        <source>Захват !</source>
        <translation>Capture!</translation>
    </message>
    <message>
        <source>Производит захват изображения с экрана и его анализ. (Ctrl+F2)</source>
        <translation>Captures the picture from the screen and analyses it. (Ctrl+F2)</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>При настройке нового захвата поставьте эту галочку</source>
        <translation>Check this to set up a new capture point</translation>
    </message>
    <message>
        <source>Дерево ходов</source>
        <translation>Move tree</translation>
    </message>
    <message>
        <source>Просчитывать:</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>Отображать:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>Просчитывать</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Отображать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Очки :</source>
        <translation>Points:</translation>
    </message>
    <message>
        <source>Очков за %1. Используется при расчете очков комбинации дял сортировке в дереве ходов</source>
        <translation>Points per %1. Used to score a combination for sorting the move tree</translation>
    </message>
    <message>
        <source>Красный камень</source>
        <translation>Red gem</translation>
    </message>
    <message>
        <source>красный камень</source>
        <translation>red gem</translation>
    </message>
    <message>
        <source>Синий камень</source>
        <translation>Blue gem</translation>
    </message>
    <message>
        <source>синий камень</source>
        <translation>blue gem</translation>
    </message>
    <message>
        <source>Зеленый камень</source>
        <translation>Green gem</translation>
    </message>
    <message>
        <source>зеленый камень</source>
        <translation>green gem</translation>
    </message>
    <message>
        <source>Череп</source>
        <translation>Skull</translation>
    </message>
    <message>
        <source>череп</source>
        <translation>skull</translation>
    </message>
    <message>
        <source>Дополнительный ход</source>
        <translation>Extra turn</translation>
    </message>
    <message>
        <source>Очков за дополнительный ход. Используется при расчете очков комбинации для сортировки в дереве ходов</source>
        <translation>Points per extra turn. Used to score a combination for sorting the move tree</translation>
    </message>
    <message>
        <source>Прогноз:</source>
        <translation>Depth:</translation>
    </message>
    <message>
        <source>Прогноз</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>На сколько ходов вглубь прогнозировать дерево. На слабых компьютерах установить в 2</source>
        <translation>How many moves deep to search the tree. Set it to 2 on slow computers</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить настройки (Точка захвата и очки)</source>
        <translation>Save the settings (capture point and points)</translation>
    </message>
    <message>
        <source>Поверх всех окон</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>Окно Zarbix поверх всех окон</source>
        <translation>Keep the Zarbix window above all others</translation>
    </message>
    <message>
        <source>Режим отладки</source>
        <translation>Debug mode</translation>
    </message>
    <message>
        <source>Следить за игрой</source>
        <translation>Watch the game</translation>
    </message>
    <message>
        <source>Захватывать поле игры самому, как только оно изменилось и замерло</source>
        <translation>Capture the game's board by itself as soon as it has changed and stands still</translation>
    </message>
    <message>
        <source>Показывать ход
на поле игры</source>
        <translation>Show the move
on the game's board</translation>
    </message>
    <message>
        <source>Рамки выбранного хода поверх поля игры</source>
        <translation>Frames of the selected move over the game's board</translation>
    </message>
    <message>
        <source>Показывать ход на поле игры</source>
        <translation>Show the move on the game's board</translation>
    </message>
    <message>
        <source> - режим отладки</source>
        <translation> - debug mode</translation>
    </message>
    <message>
        <source>Ждём рабочий стол: если он спрашивает, можно ли делать снимки экрана, ответьте «Разрешить»</source>
        <translation>Waiting for the desktop: if it asks whether screenshots may be taken, answer “Allow”</translation>
    </message>
    <message>
        <source>Ищем поле игры на экране…</source>
        <translation>Looking for the game's board on the screen…</translation>
    </message>
    <message>
        <source>Поле не найдено ни в точке захвата, ни на экране; осталось прежнее поле</source>
        <translation>No board at the capture point nor anywhere on the screen; the board stays as it was</translation>
    </message>
    <message>
        <source>Поле найдено на экране в %1, %2 (масштаб %3); точка захвата теперь там, «Сохранить» её запомнит</source>
        <translation>Board found on the screen at %1, %2 (scale %3); the capture point is there now, “Save” keeps it</translation>
    </message>
    <message>
        <source>Клетки не распознаны: исправьте их правой кнопкой мыши и обучите распознавание по этому полю</source>
        <translation>Cells not recognised: correct them with the right mouse button and teach the recognition from this board</translation>
    </message>
    <message>
        <source>%1 клеток не распознано</source>
        <translation>%1 cells not recognised</translation>
    </message>
    <message>
        <source>Поле ещё двигалось: показано последнее чтение</source>
        <translation>The board was still moving: the last reading is shown</translation>
    </message>
    <message>
        <source>Идет поиск: </source>
        <translation>Searching: </translation>
    </message>
    <message>
        <source>Ни одно положение не подтверждено. Взять поле там, где оно указано, как есть?</source>
        <translation>No position was confirmed. Take the board where it was placed, as it is?</translation>
    </message>
    <message>
        <source>Совпадает ли распознанное поле с вашим ?</source>
        <translation>Does the recognised board match yours?</translation>
    </message>
    <message>
        <source>Пусто</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Красный</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Синий</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Зеленый</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>В сеансе Wayland программа не может поместить своё окно над полем игры</source>
        <translation>In a Wayland session the program cannot place its window over the game's board</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Английский</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the desktop</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Язык окна; сменится при следующем запуске</source>
        <translation>The window's language; changes at the next start</translation>
    </message>
    <message>
        <source>Язык сменится при следующем запуске</source>
        <translation>The language changes at the next start</translation>
    </message>
    <message>
        <source>Поиск: %1 из %2 ходов, найдено %3</source>
        <translation>Search: %1 of %2 moves, %3 found</translation>
    </message>
    <message>
        <source>Не хватило памяти: дерево обрезано на глубине %1</source>
        <translation>Out of memory: the tree is cut at depth %1</translation>
    </message>
    <message>
        <source>Поиск прерван</source>
        <translation>Search cancelled</translation>
    </message>
    <message>
        <source>Обучить распознавание по этому полю</source>
        <translation>Teach the recognition from this board</translation>
    </message>
    <message>
        <source>Нет захваченного поля: сначала нажмите «Захват !».</source>
        <translation>No captured board: press “Capture!” first.</translation>
    </message>
    <message>
        <source>Обучение невозможно: </source>
        <translation>Teaching is impossible: </translation>
    </message>
    <message>
        <source>Заменить маски распознавания и пороги в папке данных? Прежние маски сохранятся как *.bak.</source>
        <translation>Replace the recognition masks and limits in the data folder? The old masks are kept as *.bak.</translation>
    </message>
    <message>
        <source>Показать ход</source>
        <translation>Show move</translation>
    </message>
    <message>
        <source>Слежение за игрой выключено: </source>
        <translation>Watching the game is off: </translation>
    </message>
</context>
<context>
    <name>TLoadProblem</name>
    <message>
        <source>%1: не читается как файл настроек; все настройки по умолчанию</source>
        <translation>%1: cannot be read as a settings file; every setting at its default</translation>
    </message>
    <message>
        <source>%1: больше %2 КиБ, слишком велик для файла настроек; все настройки по умолчанию</source>
        <translation>%1: larger than %2 KiB, too large for a settings file; every setting at its default</translation>
    </message>
    <message>
        <source>%1 — не целое число; взято %2</source>
        <translation>%1 is not an integer; %2 used</translation>
    </message>
    <message>
        <source>%1 — вне %2..%3; взято %4</source>
        <translation>%1 lies outside %2..%3; %4 used</translation>
    </message>
    <message>
        <source>%1 — ни 0, ни 1; взято %2</source>
        <translation>%1 is neither 0 nor 1; %2 used</translation>
    </message>
    <message>
        <source>Не удалось загрузить %1: %2; взят поставляемый %3</source>
        <translation>Cannot load %1: %2; using %3</translation>
    </message>
</context>
<context>
    <name>TzbxGraphics</name>
    <message>
        <source>Ошибка загрузки изображений: </source>
        <translation>Error loading pictures: </translation>
    </message>
</context>
</TS>
