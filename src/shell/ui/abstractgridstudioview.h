#pragma once

#include "shell/ui/abstractstudioview.h"

// The registry level that opens files as pages: the "Open file" dialog with the supported types,
// a chosen or dropped file in the record viewer, an EDF or BDF file in the ECG analysis page.
class AbstractGridStudioView : public AbstractStudioView
{
    Q_OBJECT
public:
    explicit AbstractGridStudioView(QObject* parent = nullptr);

    static AbstractGridStudioView* Instance();

    bool openRecord(QString path);
    bool openRecordECG(QString path);
    // The dialog's filter text, built once per process in the language then in force.
    QString fileFilter();

public slots:
    bool canOpenAnyFile() override;
    // A record viewer given as the parent loads the file itself when it offers the invokable
    // setPath(QString, bool); any other parent gets a new viewer tab.
    bool openRecordPrompt(QWidget* parent) override;
    void internalLoad() override;
};
