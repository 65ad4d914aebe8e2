#pragma once

#include "shell/ui/abstractmainwindow.h"

// The studio's main window: the shell's window with the program's name and version as its title.
class MainWindow : public AbstractMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};
