#pragma once

#include <QScrollArea>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class TFormDesigner;

// The properties of the selected objects or band. Every change is an edit of the designer,
// applied at once and undoable.
class DesignerInspector : public QScrollArea
{
    Q_OBJECT

public:
    explicit DesignerInspector(TFormDesigner &form, QWidget *parent = nullptr);

    // Shows the designer's selection; fields the user is typing in keep their cursor.
    void Load();
    void FocusText();
    // Forgets the lists of a previous template.
    void Reset();
    // Puts `[Name]` (or `[DataSet."Field"]`) into the text at the cursor.
    void InsertExpression(const QString &expression);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildObject();
    QWidget *BuildText();
    QWidget *BuildFont();
    QWidget *BuildFrame();
    QWidget *BuildBand();
    QWidget *BuildPage();
    void LoadData();
    void FitWidth();
    QDoubleSpinBox *MmBox(const char *name);
    void Connect();

    TFormDesigner &m_form;
    QLabel *m_hint = nullptr;
    QGroupBox *m_object = nullptr, *m_text = nullptr, *m_font = nullptr, *m_frame = nullptr, *m_bandBox = nullptr,
              *m_page = nullptr;
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QTreeWidget *m_data = nullptr;
    QPushButton *m_insert = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_fontName = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QToolButton *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_color = nullptr;
    QComboBox *m_hAlign = nullptr, *m_vAlign = nullptr;
    QCheckBox *m_wrap = nullptr;
    QCheckBox *m_frameLines[4] = {};
    QDoubleSpinBox *m_frameWidth = nullptr;
    QLineEdit *m_bandName = nullptr;
    QComboBox *m_bandKind = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_dataSet = nullptr;
    QCheckBox *m_newPage = nullptr;
    QLabel *m_paper = nullptr;
};
