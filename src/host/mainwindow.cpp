#include "host/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "host/embeddingview.h"
#include "host/generatedpluginregistrant.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window's frame until the application library sets its size.
constexpr int kInitialWidth = 1200;
constexpr int kInitialHeight = 700;

// The text field an Edit command acts on: the focused line or text edit, or the editor of a
// focused editable combo box.
QWidget *focusedTextField()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->isEditable())
        return combo->lineEdit();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

// `command` is called with the focused field as the kind of text field it is.
template <typename Command>
void addEditAction(QMenu *menu, const QString &title, const QString &objectName, QKeySequence::StandardKey key,
                   Command command)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(objectName);
    action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, menu, [command] {
        QWidget *field = focusedTextField();
        if (auto *line = qobject_cast<QLineEdit *>(field))
            command(line);
        else if (auto *text = qobject_cast<QTextEdit *>(field))
            command(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
            command(plain);
    });
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    // The window's own frame, until the application library sets its options.
    setWindowTitle(QStringLiteral("Zembira"));
    resize(kInitialWidth, kInitialHeight);

    // The view starts the application library once the event loop runs.
    m_view = new EmbeddingView;
    const QRect frame = geometry();
    setCentralWidget(m_view);
    // Taking a view must not change the frame the window was given.
    setGeometry(frame);
    RegisterGeneratedPlugins(m_view->registry());
    buildMenuBar();
}

void MainWindow::buildMenuBar()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"mainMenuBar"_s);
    // The bar keeps the system's menu font. The library's look sets the application's font and its
    // style sheet together, and the sheet, which names only the typeface, reaches the bar before the
    // new size does; the next look (a switch between light and dark) would then size the bar anew,
    // and move the window's content down with it.
    bar->setFont(QApplication::font(bar));

    QMenu *file = bar->addMenu(u"File"_s);
    file->setObjectName(u"fileMenu"_s);
    QAction *quit = file->addAction(u"Quit"_s);
    quit->setObjectName(u"quitAction"_s);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting closes this window, which the application may hold while it asks about unsaved work;
    // closing the last window ends the process.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // The commands act on the focused text field; a focused field takes its own keys first, so
    // these shortcuts only fire where no field claims them.
    QMenu *edit = bar->addMenu(u"Edit"_s);
    edit->setObjectName(u"editMenu"_s);
    addEditAction(edit, u"Undo"_s, u"undoAction"_s, QKeySequence::Undo, [](auto *field) { field->undo(); });
    addEditAction(edit, u"Redo"_s, u"redoAction"_s, QKeySequence::Redo, [](auto *field) { field->redo(); });
    edit->addSeparator();
    addEditAction(edit, u"Cut"_s, u"cutAction"_s, QKeySequence::Cut, [](auto *field) { field->cut(); });
    addEditAction(edit, u"Copy"_s, u"copyAction"_s, QKeySequence::Copy, [](auto *field) { field->copy(); });
    addEditAction(edit, u"Paste"_s, u"pasteAction"_s, QKeySequence::Paste, [](auto *field) { field->paste(); });
    edit->addSeparator();
    addEditAction(edit, u"Select All"_s, u"selectAllAction"_s, QKeySequence::SelectAll,
                  [](auto *field) { field->selectAll(); });
}
