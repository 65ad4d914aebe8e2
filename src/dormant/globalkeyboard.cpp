/*
 * Sends key events through one shared object, created on first use by whichever static call comes
 * first; Install and Uninstall merely ensure that it exists.
 */
#include "dormant/globalkeyboard.h"

GlobalKeyboard* GlobalKeyboard::Instance()
{
    static GlobalKeyboard* const instance = new GlobalKeyboard();
    return instance;
}

void GlobalKeyboard::emitKeyPressed(Qt::Key key)
{
    emit Instance()->keyPressed(key);
}

void GlobalKeyboard::emitKeyReleased(Qt::Key key)
{
    emit Instance()->keyReleased(key);
}

void GlobalKeyboard::Install()
{
    Instance();
}

void GlobalKeyboard::Uninstall()
{
    Instance();
}

bool GlobalKeyboard::IsInstalled()
{
    return Instance()->isInstalled();
}
