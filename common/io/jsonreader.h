#pragma once
// An order-preserving JSON reader (RFC 8259): an object keeps its members in
// the order the text writes them, and a number keeps the text it was
// written as. The whole text is checked against the grammar (one value,
// nothing after it but blanks; nesting at most kMaxJsonDepth deep); a text
// that breaks it gives no value and says where.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace vm {

inline constexpr int kMaxJsonDepth = 64;

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isContainer() const { return isArray() || isObject(); }

    // A scalar as text: a string's characters, a number as written, "true"
    // or "false"; empty for null and for containers.
    const QString &text() const { return text_; }

    // Members of an object or items of an array.
    int count() const { return int(items_.size()); }
    // Item k (1-based) of an array or object; null when there is none.
    const JsonValue &at(int k) const;
    // The key of member k (1-based) of an object; empty when there is none.
    QString keyAt(int k) const;
    // The first member of that key (exact); null when there is none.
    const JsonValue &item(const QString &key) const;
    bool has(const QString &key) const;

    static std::optional<JsonValue> parse(const QString &text, QString *error = nullptr);

private:
    friend class JsonParser;
    Kind kind_ = Kind::Null;
    QString text_;
    QStringList keys_;
    QVector<JsonValue> items_;
};

} // namespace vm
