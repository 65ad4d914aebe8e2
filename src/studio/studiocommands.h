/*
 * Gives the remote commands a type each, so that the class name can serve as the name a client
 * sends. The classes add no state or behaviour to their bases: a command is created, gets a
 * handler and is put into the server's command list, as SigmoraModel::setServer() does with
 * Version. Renaming a class therefore changes what clients must send. SetSettings and
 * ExistingFiles build on SigmoraBodyCommand, the others on SigmoraCommand.
 */
#pragma once

#include "studio/sigmorabodycommand.h"
#include "studio/sigmoracommand.h"

// The studio's remote commands. Each class only gives its command a wire name, the class name in
// lower case; the live pages and the model connect the handlers. moc needs every class spelt out.

class StartRecord : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit StartRecord(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class StopRecord : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit StopRecord(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class AddLogItem : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit AddLogItem(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// Only the case changes and no separator is put in, so the wire name is "addedfannotation".
class AddEDFAnnotation : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit AddEDFAnnotation(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class ControlOptions : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit ControlOptions(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// The wire name "bcis" is one letter away from "bci", the separate command below, so take care
// which class a handler is connected to.
class BCIs : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit BCIs(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class BCI : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit BCI(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class LastSpectrum : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit LastSpectrum(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// A command of its own beside LastSpectrum: "lastspectrums" needs its own handler and does not
// fall back to "lastspectrum".
class LastSpectrums : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit LastSpectrums(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class GrabFilteredData : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit GrabFilteredData(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class GrabAllFilteredData : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit GrabAllFilteredData(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class CurrentDeviceInfo : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit CurrentDeviceInfo(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class CurrentDevicesInfo : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit CurrentDevicesInfo(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class ListDevices : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit ListDevices(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class GetSettings : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit GetSettings(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// Unlike its counterpart GetSettings this is a SigmoraBodyCommand, so the two cannot share code
// written for that base.
class SetSettings : public SigmoraBodyCommand
{
    Q_OBJECT
public:
    explicit SetSettings(QObject* parent = nullptr)
        : SigmoraBodyCommand(parent)
    {
    }
};

class ExistingFiles : public SigmoraBodyCommand
{
    Q_OBJECT
public:
    explicit ExistingFiles(QObject* parent = nullptr)
        : SigmoraBodyCommand(parent)
    {
    }
};

// StartVezuVedo at the end of the file is an alias, not a subclass: the wire name stays
// "startstimpack" whichever name the code uses.
class StartStimPack : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit StartStimPack(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// The alias StopVezuVedo names this same type, so a handler connected through either name serves
// "stopstimpack".
class StopStimPack : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit StopStimPack(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// The model creates this one in setServer() and has it run on the server's thread, so its handler
// must not rely on the pages' thread.
class Version : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit Version(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

class GrabRawData : public SigmoraCommand
{
    Q_OBJECT
public:
    explicit GrabRawData(QObject* parent = nullptr)
        : SigmoraCommand(parent)
    {
    }
};

// The stimulus-package commands keep the names the live pages know them by.
using StartVezuVedo = StartStimPack;
using StopVezuVedo = StopStimPack;
