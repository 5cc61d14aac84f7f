#include "core/messages.h"

#include <cstdio>

namespace vm {

namespace {
class StderrSink : public MessageSink {
public:
    void show(const QString &text, MessageIcon, const QString &) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    Answer askYesNo(const QString &text, const QString &, Answer fallback) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return fallback;
    }
};

StderrSink g_stderrSink;
MessageSink *g_sink = nullptr;
} // namespace

void setMessageSink(MessageSink *sink) { g_sink = sink; }

MessageSink *messageSink() { return g_sink ? g_sink : &g_stderrSink; }

void showMessage(const QString &text, MessageIcon icon, const QString &title)
{
    messageSink()->show(text, icon, title);
}

Answer askYesNo(const QString &text, const QString &title, Answer fallback)
{
    return messageSink()->askYesNo(text, title, fallback);
}

Answer askOkCancel(const QString &text, const QString &title, Answer fallback)
{
    return messageSink()->askOkCancel(text, title, fallback);
}

Answer MessageSink::askOkCancel(const QString &text, const QString &title, Answer fallback)
{
    const Answer a = askYesNo(text, title, fallback == Answer::Ok ? Answer::Yes : Answer::No);
    return a == Answer::Yes || a == Answer::Ok ? Answer::Ok : Answer::Cancel;
}

void RecordingMessageSink::show(const QString &text, MessageIcon icon, const QString &)
{
    messages << text;
    icons << icon;
}

Answer RecordingMessageSink::askYesNo(const QString &text, const QString &, Answer fallback)
{
    messages << text;
    icons << MessageIcon::Question;
    return answers.isEmpty() ? fallback : answers.takeFirst();
}

ScopedMessageSink::ScopedMessageSink(MessageSink *sink) : previous_(g_sink) { g_sink = sink; }

ScopedMessageSink::~ScopedMessageSink() { g_sink = previous_; }

} // namespace vm
