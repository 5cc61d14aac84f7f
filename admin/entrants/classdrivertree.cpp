// Building the class and driver tree.
#include "entrants/classdrivertree.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"

#include <QSet>
#include <functional>
#include <utility>

namespace vm {

namespace {

QString driverText(const QString &number, const QString &name)
{
    return QStringLiteral("#") + number + QLatin1Char(' ') + name;
}

// "#<number> <first name> <last name>" of an entrant row, the names trimmed,
// the last name left out when it is NULL; built in one piece.
QString entrantText(QStringView number, const db::DriverListEntry &e)
{
    const QStringView first = QStringView(e.name).trimmed();
    const QStringView last = e.lastNameNull ? QStringView() : QStringView(e.lastName).trimmed();
    QString t;
    t.reserve(number.size() + first.size() + last.size() + 3);
    t += QLatin1Char('#');
    t += number;
    t += QLatin1Char(' ');
    t += first;
    if (!e.lastNameNull) {
        t += QLatin1Char(' ');
        t += last;
    }
    return t;
}

} // namespace

QString ClassDriverTree::DesignationOfText(const QString &text)
{
    QString t = text;
    for (const QString &cut : {QStringLiteral("\t"), QStringLiteral(" ("), QStringLiteral(" [")}) {
        const int at = t.indexOf(cut);
        if (at > 0)
            t = t.left(at);
    }
    return t.trimmed();
}

int ClassDriverTree::appendNode(int parent, int tag, QString key, const QString &text)
{
    TreeNode n;
    n.tag = tag;
    n.key = std::move(key);
    n.text = ShownText(text);
    n.parent = parent;
    nodes_.append(std::move(n));
    const int index = int(nodes_.size()) - 1;
    if (parent >= 0)
        nodes_[parent].children.append(index);
    return index;
}

int ClassDriverTree::addNode(int parent, int tag, const QString &key, const QString &text)
{
    const int index = appendNode(parent, tag, key, text);
    keys_.insert(key, index);
    return index;
}

int ClassDriverTree::classNode(const QString &designation) const
{
    return classes_.value(designation.trimmed(), -1);
}

void ClassDriverTree::updateCount(int c)
{
    QString &t = nodes_[c].text;
    const int bracket = t.indexOf(QLatin1Char('['));
    const QString count = QString::number(nodes_[c].children.size()) + QStringLiteral(" drivers]");
    if (bracket >= 0)
        t = t.left(bracket) + QLatin1Char('[') + count;
    else
        t += QStringLiteral(" [") + count;
}

void ClassDriverTree::UpdateDriverCountCaption()
{
    caption_ = QStringLiteral("All Heats (") + FormatNumber(driverCount_, QStringLiteral("##0")) + QStringLiteral(" Drivers)");
}

void ClassDriverTree::GetClassStatusColor(const QHash<QString, db::StatusColour> &colours, const QString &status,
                                          int *colour, bool *bold)
{
    const db::StatusColour s = colours.value(status);
    *colour = s.red.value_or(0) + 256 * s.green.value_or(0) + 65536 * s.blue.value_or(0);
    *bold = *colour > 0;
}

int ClassDriverTree::LoadClassNodes(DbConnection &event, bool showEmptyClasses, const QSet<QString> &withEntrants,
                                    QString *error)
{
    nodes_.clear();
    keys_.clear();
    classes_.clear();
    problems_.clear();
    driverCount_ = 0;
    caption_.clear();

    db::ClassStore classStore(event);
    QVector<db::CategoryListRow> categories;
    if (!classStore.categories(&categories, error))
        return -1;
    // A class's status gives its node a colour only where the event has the
    // statuses; the column is read only then.
    QHash<QString, db::StatusColour> colours;
    const bool statuses = classStore.statusColours(&colours);
    std::vector<db::TreeClassRow> classRows;
    if (!classStore.treeClasses(statuses, &classRows, error))
        return -1;
    // The classes as the tree takes them: designation trimmed, rows with a
    // blank designation left out.
    struct TreeClass {
        QString designation;
        int category = 0;
        int scoring = 0;
        QString status;
    };
    QVector<TreeClass> classes;
    classes.reserve(qsizetype(classRows.size()));
    for (const db::TreeClassRow &row : classRows) {
        const QString designation = row.designation.trimmed();
        if (!designation.isEmpty())
            classes.append({designation, row.category, row.scoring, row.status});
    }

    // Categories, then classes under them, then the unclassed node.
    QHash<int, int> categoryNode; // Category_ID -> node
    // A category without a class that is scored (every class index-only, or
    // none) is not shown; one named Other, in any case, always is.
    QHash<int, int> scoredClasses;
    for (const TreeClass &c : classes) {
        if (c.scoring != 99)
            ++scoredClasses[c.category];
    }
    for (const db::CategoryListRow &c : categories) {
        if (scoredClasses.value(c.id) == 0 && c.name.toUpper() != QLatin1String("OTHER"))
            continue;
        if (keys_.contains(c.name)) {
            problems_ << QStringLiteral("category %1 is named twice").arg(c.name);
            categoryNode.insert(c.id, keys_.value(c.name));
            continue;
        }
        categoryNode.insert(c.id, addNode(-1, CategoryNode, c.name, c.name));
    }
    for (const TreeClass &c : classes) {
        if (c.scoring == 99)
            continue;
        if (!showEmptyClasses && !withEntrants.contains(c.designation))
            continue;
        if (classes_.contains(c.designation) || keys_.contains(c.designation)) {
            problems_ << QStringLiteral("class %1 is named twice").arg(c.designation);
            continue;
        }
        const QString word = c.scoring == 0   ? QString()
                             : c.scoring == 1 ? QStringLiteral("(Index Class)")
                                              : QStringLiteral("(Unk Score Meth)");
        const int node = addNode(categoryNode.value(c.category, -1), ClassNode, c.designation,
                                 c.designation + QStringLiteral("  ") + word);
        nodes_[node].designation = c.designation;
        classes_.insert(c.designation, node);
        if (statuses) {
            const db::StatusColour s = colours.value(c.status);
            if (colours.contains(c.status) && (!s.red || !s.green || !s.blue)
                && (s.red || s.green || s.blue))
                problems_ << QStringLiteral("class status %1 has a half-filled colour").arg(c.status);
            GetClassStatusColor(colours, c.status, &nodes_[node].colour, &nodes_[node].bold);
        }
    }
    const int other = find(QStringLiteral("Other"));
    return addNode(other >= 0 && nodes_[other].tag == CategoryNode ? other : -1, ClassNode, QStringLiteral("UD"),
                   QStringLiteral("Unclassed Drivers ()"));
}

bool ClassDriverTree::BuildEventTree(DbConnection &event, bool showEmptyClasses,
                                     const std::function<void(const QString &)> &progress)
{
    QVector<db::DriverListEntry> drivers;
    QString error;
    const bool driversRead = db::DriverStore(event).listForTree(&drivers, &error);
    // The rows come in class order: a class is taken once per run of rows
    // with the same stored class.
    QSet<QString> withEntrants;
    const QString *previous = nullptr;
    for (const db::DriverListEntry &d : drivers) {
        if (!previous || d.classDes != *previous)
            withEntrants.insert(d.classDes.trimmed());
        previous = &d.classDes;
    }
    const int unclassed = LoadClassNodes(event, showEmptyClasses, withEntrants, &error);
    if (unclassed < 0 || !driversRead) {
        showMessage(QStringLiteral("Error reading Driver record ") + error, MessageIcon::Critical);
        return false;
    }

    if (drivers.isEmpty())
        return true;
    const QStringView blank(u" ");
    QStringView lastClass;
    int target = -1;
    bool first = true;
    // The class nodes that take entrants; each one's count is written once
    // all its entrants are under it.
    QVector<int> filled;
    nodes_.reserve(nodes_.size() + drivers.size());
    keys_.reserve(keys_.size() + drivers.size());
    const QStringView unclassedKey(u"UD");
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        const db::DriverListEntry &d = drivers.at(i);
        // Views of the trimmed class and number: only the key is a new text.
        QStringView cls = QStringView(d.classDes).trimmed();
        if (cls.isEmpty())
            cls = blank;
        QStringView number = QStringView(d.number).trimmed();
        if (number.isEmpty())
            number = blank;
        if (first || cls != lastClass) {
            const QString name = cls.toString();
            if (progress)
                progress(QStringLiteral("Reading ") + name);
            target = classNode(name);
            lastClass = cls;
            first = false;
            // The run of rows of this class, so that its node's list of
            // children is made once at its size.
            qsizetype end = i + 1;
            while (end < drivers.size()) {
                QStringView next = QStringView(drivers.at(end).classDes).trimmed();
                if ((next.isEmpty() ? blank : next) != cls)
                    break;
                ++end;
            }
            QVector<int> &children = nodes_[target >= 0 ? target : unclassed].children;
            const qsizetype run = end - i;
            if (children.capacity() - children.size() < run)
                children.reserve(qMax(children.size() + run, 2 * children.size()));
        }
        const int parent = target >= 0 ? target : unclassed;
        const QStringView keyClass = target >= 0 ? cls : unclassedKey;
        QString key;
        key.reserve(number.size() + keyClass.size());
        key.append(number).append(keyClass);
        // The key is filed with one look-up: a key already there stays with
        // its first node, and this one gets the entrant's id after it.
        const int node = int(nodes_.size());
        const qsizetype keysBefore = keys_.size();
        int &slot = keys_[key];
        if (keys_.size() > keysBefore) {
            slot = node;
        } else {
            problems_ << QStringLiteral("driver key %1 is used twice").arg(key);
            key += QLatin1Char('\x1f') + QString::number(d.id);
            keys_.insert(key, node);
        }
        if (nodes_[parent].children.isEmpty())
            filled.append(parent);
        appendNode(parent, DriverNode, std::move(key), entrantText(number, d));
        nodes_[node].driverId = d.id;
        ++driverCount_;
    }
    for (int c : filled)
        updateCount(c);
    UpdateDriverCountCaption();
    return true;
}

bool ClassDriverTree::RefreshDriverNode(const QString &classDes, const QString &carNumber, const QString &name)
{
    const int c = classNode(classDes);
    if (c < 0)
        return false;
    const double value = Val(carNumber);
    for (int child : nodes_[c].children) {
        TreeNode &n = nodes_[child];
        const QString text = n.text.mid(1);
        const QString shown = text.left(text.indexOf(QLatin1Char(' ')) < 0 ? text.size() : text.indexOf(QLatin1Char(' ')));
        if (Val(shown) == value) {
            keys_.remove(n.key);
            n.text = ShownText(driverText(carNumber, name));
            n.key = carNumber + classDes.trimmed();
            keys_.insert(n.key, child);
            return true;
        }
    }
    return false;
}

int ClassDriverTree::AddDriverNode(const QString &classDes, const QString &carNumber, const QString &name, qint64 driverId)
{
    int parent = classNode(classDes);
    const QString cls = parent >= 0 ? classDes.trimmed() : QStringLiteral("UD");
    if (parent < 0)
        parent = unclassedNode();
    QString key = carNumber.trimmed() + cls;
    if (keys_.contains(key))
        key += QLatin1Char('\x1f') + QString::number(driverId);
    const int node = addNode(parent, DriverNode, key, driverText(carNumber.trimmed(), name));
    nodes_[node].driverId = driverId;
    if (parent >= 0) {
        // In car-number order: before the first entrant whose number is higher.
        QVector<int> &children = nodes_[parent].children;
        children.removeLast();
        const double value = Val(carNumber);
        int at = int(children.size());
        for (int i = 0; i < children.size(); ++i) {
            const TreeNode &c = nodes_[children[i]];
            if (c.tag != DriverNode)
                continue;
            const QString text = c.text.mid(1);
            const int blank = text.indexOf(QLatin1Char(' '));
            if (value < Val(blank < 0 ? text : text.left(blank))) {
                at = i;
                break;
            }
        }
        children.insert(at, node);
        updateCount(parent);
    }
    ++driverCount_;
    UpdateDriverCountCaption();
    return node;
}

bool ClassDriverTree::RemoveDriverNode(const QString &classDes, const QString &carNumber)
{
    int parent = classNode(classDes);
    const QString cls = parent >= 0 ? classDes.trimmed() : QStringLiteral("UD");
    const int node = find(carNumber.trimmed() + cls);
    if (node < 0 || nodes_[node].tag != DriverNode)
        return false;
    parent = nodes_[node].parent;
    if (parent >= 0) {
        nodes_[parent].children.removeAll(node);
        updateCount(parent);
    }
    keys_.remove(nodes_[node].key);
    nodes_[node].parent = -2; // detached; numbers of other nodes stay
    nodes_[node].tag = 0;
    --driverCount_;
    UpdateDriverCountCaption();
    return true;
}

QStringList ClassDriverTree::dump() const
{
    QStringList out;
    std::function<void(int, int)> walk = [&](int n, int depth) {
        out << QString(depth * 2, QLatin1Char(' ')) + nodes_[n].text;
        for (int c : nodes_[n].children)
            walk(c, depth + 1);
    };
    for (int i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent == -1 && nodes_[i].tag != 0)
            walk(i, 0);
    return out;
}

} // namespace vm
