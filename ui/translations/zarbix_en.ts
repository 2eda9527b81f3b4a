<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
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
</TS>
