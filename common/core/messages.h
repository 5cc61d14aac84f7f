#pragma once
// One sink for the messages the core shows the user. Core code never opens a
// dialog: it hands the text (exactly as the user must read it) to the sink
// that the program installed. Windows install a sink that shows message
// boxes; tests install a recording sink; the default writes to stderr.

#include <QString>
#include <QStringList>

namespace vm {

enum class MessageIcon { None, Information, Warning, Critical, Question };

enum class Answer { Ok, Cancel, Yes, No };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const QString &text, MessageIcon icon, const QString &title) = 0;
    // A Yes/No question; headless sinks answer with the given default.
    virtual Answer askYesNo(const QString &text, const QString &title, Answer fallback) = 0;
    // A question with OK and Cancel buttons (Answer::Ok or Answer::Cancel).
    // A sink without such a box asks it as a Yes/No question.
    virtual Answer askOkCancel(const QString &text, const QString &title, Answer fallback);
};

// Shows a message through the installed sink.
void showMessage(const QString &text, MessageIcon icon = MessageIcon::None,
                 const QString &title = QString());
Answer askYesNo(const QString &text, const QString &title = QString(),
                Answer fallback = Answer::No);
Answer askOkCancel(const QString &text, const QString &title = QString(),
                   Answer fallback = Answer::Cancel);

// Installs a sink (not owned); nullptr restores the default stderr sink.
void setMessageSink(MessageSink *sink);
MessageSink *messageSink();

// A sink that keeps every message; questions get preset answers in order.
class RecordingMessageSink : public MessageSink {
public:
    void show(const QString &text, MessageIcon icon, const QString &title) override;
    Answer askYesNo(const QString &text, const QString &title, Answer fallback) override;

    QStringList messages;
    QList<MessageIcon> icons;
    QList<Answer> answers; // consumed front first
};

// Installs a sink for the lifetime of the guard.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink *sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink &) = delete;
    ScopedMessageSink &operator=(const ScopedMessageSink &) = delete;

private:
    MessageSink *previous_;
};

} // namespace vm
