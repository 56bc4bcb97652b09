#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class FakePlugins;

// Scripts the file-picker plug-in of a test's fake plug-ins: each pickFile or saveFile call takes
// the next queued answer (a path, a cancel, or a plug-in error); with nothing queued it cancels.
// Every call's method, title, name filters and starting folder (pickFile), proposed name and
// extensions (saveFile) are kept.
class FakeFilePicker
{
public:
    explicit FakeFilePicker(FakePlugins &plugins);

    void queuePath(const QString &path) { m_answers.push_back(Answer{Kind::Path, path}); }
    void queueCancel() { m_answers.push_back(Answer{Kind::Cancel, {}}); }
    void queueError(const QString &message) { m_answers.push_back(Answer{Kind::Error, message}); }

    struct Call
    {
        QString title;
        QStringList nameFilters;
        QString method = QStringLiteral("pickFile");
        QString suggestedName;
        QStringList allowedExtensions;
        QString initialDirectory;
    };
    const std::vector<Call> &calls() const { return m_calls; }

private:
    enum class Kind { Path, Cancel, Error };
    struct Answer
    {
        Kind kind;
        QString text;
    };
    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
};
