#pragma once
// Stand-in until the dialog's own branch is merged.
#include <QDialog>
class Prompts;
class TFormManager : public QDialog
{
public:
    TFormManager(Prompts &, const QString &, QWidget *parent = nullptr) : QDialog(parent) {}
};
