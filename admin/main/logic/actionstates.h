#pragma once
// What the main window's menus and controls show: for each object name
// (a QAction, a QMenu or a control of the form) whether it is shown, whether
// it is available and its caption, each only when set. The controller keeps
// one set for the whole run; the window applies it after every command.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vm::admin {

struct ActionState {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<QString> caption;
};

class ActionStates {
public:
    void show(const QString &name, bool on) { states_[name].visible = on; }
    void enable(const QString &name, bool on) { states_[name].enabled = on; }
    void setCaption(const QString &name, const QString &text) { states_[name].caption = text; }
    void hideAndDisable(const QString &name)
    {
        show(name, false);
        enable(name, false);
    }

    // False when the name was never set or set hidden / unavailable.
    bool visible(const QString &name) const { return value(name, &ActionState::visible); }
    bool enabled(const QString &name) const { return value(name, &ActionState::enabled); }
    QString caption(const QString &name) const
    {
        const auto it = states_.constFind(name);
        return it == states_.constEnd() || !it->caption ? QString() : *it->caption;
    }

    const QMap<QString, ActionState> &all() const { return states_; }

private:
    bool value(const QString &name, std::optional<bool> ActionState::*field) const
    {
        const auto it = states_.constFind(name);
        return it != states_.constEnd() && (*it).*field && *((*it).*field);
    }
    QMap<QString, ActionState> states_;
};

} // namespace vm::admin
