#pragma once
// The message sink of a program with windows: every message is a modal
// message box with the given icon, every question a Yes/No box
// (or an OK/Cancel box where the question asks for one). A message
// without a title shows the program's name as its caption.

#include "core/messages.h"

#include <QString>

#include <utility>

namespace vm {

class MessageBoxSink : public MessageSink {
public:
    explicit MessageBoxSink(QString programName) : programName_(std::move(programName)) {}

    void show(const QString &text, MessageIcon icon, const QString &title) override;
    Answer askYesNo(const QString &text, const QString &title, Answer fallback) override;
    Answer askOkCancel(const QString &text, const QString &title, Answer fallback) override;

    // The caption of a box with the given title.
    QString caption(const QString &title) const { return title.isEmpty() ? programName_ : title; }

private:
    QString programName_;
};

} // namespace vm
