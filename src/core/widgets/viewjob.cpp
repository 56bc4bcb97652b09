/*
 * Turns a job's exception into view text: the database's sentence for it, or the exception's own
 * text.
 */
#include "core/widgets/viewjob.h"

#include "core/database/databasefailure.h"

QString viewJobFailureText(const std::exception &error)
{
    return DatabaseFailure::describe(error);
}

QString viewJobErrorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}
