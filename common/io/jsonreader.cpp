// The order-preserving JSON reader.
#include "io/jsonreader.h"

namespace vm {

namespace {

const JsonValue &nullValue()
{
    static const JsonValue v;
    return v;
}

} // namespace

const JsonValue &JsonValue::at(int k) const
{
    return k >= 1 && k <= items_.size() ? items_[k - 1] : nullValue();
}

QString JsonValue::keyAt(int k) const
{
    return kind_ == Kind::Object && k >= 1 && k <= keys_.size() ? keys_[k - 1] : QString();
}

const JsonValue &JsonValue::item(const QString &key) const
{
    if (kind_ != Kind::Object)
        return nullValue();
    const qsizetype i = keys_.indexOf(key);
    return i < 0 ? nullValue() : items_[i];
}

bool JsonValue::has(const QString &key) const
{
    return kind_ == Kind::Object && keys_.contains(key);
}

class JsonParser {
public:
    explicit JsonParser(const QString &text) : s_(text) {}

    std::optional<JsonValue> run(QString *error)
    {
        JsonValue v;
        skip();
        if (!value(v, 0)) {
            fill(error);
            return std::nullopt;
        }
        skip();
        if (i_ != s_.size()) {
            why_ = "text after the value";
            fill(error);
            return std::nullopt;
        }
        return v;
    }

private:
    void fill(QString *error) const
    {
        if (error)
            *error = QStringLiteral("character %1: %2").arg(i_ + 1).arg(QLatin1String(why_));
    }
    bool fail(const char *why)
    {
        why_ = why;
        return false;
    }
    void skip()
    {
        while (i_ < s_.size() && (s_[i_] == u' ' || s_[i_] == u'\t' || s_[i_] == u'\n' || s_[i_] == u'\r'))
            ++i_;
    }
    bool literal(const char *word)
    {
        const QLatin1String w(word);
        if (QStringView(s_).mid(i_, w.size()) != w)
            return fail("an unknown word");
        i_ += w.size();
        return true;
    }
    bool value(JsonValue &v, int depth)
    {
        if (i_ >= s_.size())
            return fail("a value is missing");
        const QChar c = s_[i_];
        if (c == u'{' || c == u'[') {
            if (depth >= kMaxJsonDepth)
                return fail("nested too deeply");
            return c == u'{' ? object(v, depth + 1) : array(v, depth + 1);
        }
        if (c == u'"') {
            v.kind_ = JsonValue::Kind::String;
            return string(v.text_);
        }
        if (c == u't' || c == u'f') {
            v.kind_ = JsonValue::Kind::Bool;
            v.text_ = c == u't' ? QStringLiteral("true") : QStringLiteral("false");
            return literal(c == u't' ? "true" : "false");
        }
        if (c == u'n') {
            v.kind_ = JsonValue::Kind::Null;
            return literal("null");
        }
        v.kind_ = JsonValue::Kind::Number;
        return number(v.text_);
    }
    bool digits()
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && s_[i_] >= u'0' && s_[i_] <= u'9')
            ++i_;
        return i_ > start;
    }
    bool number(QString &out)
    {
        const qsizetype start = i_;
        if (i_ < s_.size() && s_[i_] == u'-')
            ++i_;
        if (i_ < s_.size() && s_[i_] == u'0')
            ++i_;
        else if (!digits())
            return fail("not a value");
        if (i_ < s_.size() && s_[i_] == u'.') {
            ++i_;
            if (!digits())
                return fail("a number without digits after its point");
        }
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-'))
                ++i_;
            if (!digits())
                return fail("a number without digits in its exponent");
        }
        out = s_.mid(start, i_ - start);
        return true;
    }
    bool hex4(char16_t *out)
    {
        if (i_ + 4 > s_.size())
            return fail("a short \\u escape");
        bool ok = false;
        *out = char16_t(s_.mid(i_, 4).toUShort(&ok, 16));
        if (!ok)
            return fail("a bad \\u escape");
        i_ += 4;
        return true;
    }
    bool string(QString &out)
    {
        ++i_; // the opening quote
        out.clear();
        while (true) {
            if (i_ >= s_.size())
                return fail("a string is not closed");
            const QChar c = s_[i_++];
            if (c == u'"')
                return true;
            if (c.unicode() < 0x20)
                return fail("a control character in a string");
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size())
                return fail("a string is not closed");
            const QChar e = s_[i_++];
            switch (e.unicode()) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                char16_t u = 0;
                if (!hex4(&u))
                    return false;
                out += QChar(u);
                break;
            }
            default:
                return fail("an unknown escape");
            }
        }
    }
    bool object(JsonValue &v, int depth)
    {
        v.kind_ = JsonValue::Kind::Object;
        ++i_;
        skip();
        if (i_ < s_.size() && s_[i_] == u'}') {
            ++i_;
            return true;
        }
        while (true) {
            skip();
            if (i_ >= s_.size() || s_[i_] != u'"')
                return fail("a member name is missing");
            QString key;
            if (!string(key))
                return false;
            skip();
            if (i_ >= s_.size() || s_[i_] != u':')
                return fail("a ':' is missing");
            ++i_;
            skip();
            JsonValue item;
            if (!value(item, depth))
                return false;
            v.keys_ << key;
            v.items_ << item;
            skip();
            if (i_ < s_.size() && s_[i_] == u',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == u'}') {
                ++i_;
                return true;
            }
            return fail("a ',' or '}' is missing");
        }
    }
    bool array(JsonValue &v, int depth)
    {
        v.kind_ = JsonValue::Kind::Array;
        ++i_;
        skip();
        if (i_ < s_.size() && s_[i_] == u']') {
            ++i_;
            return true;
        }
        while (true) {
            skip();
            JsonValue item;
            if (!value(item, depth))
                return false;
            v.items_ << item;
            skip();
            if (i_ < s_.size() && s_[i_] == u',') {
                ++i_;
                continue;
            }
            if (i_ < s_.size() && s_[i_] == u']') {
                ++i_;
                return true;
            }
            return fail("a ',' or ']' is missing");
        }
    }

    const QString &s_;
    qsizetype i_ = 0;
    const char *why_ = "";
};

std::optional<JsonValue> JsonValue::parse(const QString &text, QString *error)
{
    return JsonParser(text).run(error);
}

} // namespace vm
