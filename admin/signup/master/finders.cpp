#include "finders.h"

#include "core/messages.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "entrants/classdrivertree.h"
#include "io/comport.h"

namespace vm::entrymaster {

namespace {

bool uniqueNumbers(DbConnection &event)
{
    int scoreMethod = 0, eventType = 0;
    if (!db::ClassStore(event).numberingRules(&scoreMethod, &eventType))
        return false;
    return (scoreMethod & 1) != 0;
}

QString designationOf(const TreeNode &n)
{
    return n.designation.isEmpty() ? ClassDriverTree::DesignationOfText(n.text) : n.designation;
}

// The car number a driver node shows: its text after "#", up to the first blank.
QString carOf(const TreeNode &n)
{
    const QString text = n.text.mid(1).trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

void beep(const FinderHost &host)
{
    if (host.beep)
        host.beep();
}

// The class of a car number typed without a class: with unique car numbers
// the first row's class when it is not empty, otherwise the class only of a
// number exactly one row holds.
QString classOfNumber(DbConnection &event, const QString &number, bool unique)
{
    QStringList classes;
    if (!db::DriverStore(event).classesOfNumber(number, &classes))
        return QString();
    if (unique)
        return classes.isEmpty() ? QString() : classes.front().trimmed();
    return classes.size() == 1 ? classes.front().trimmed() : QString();
}

} // namespace

int SelectClassNode(const FinderHost &host, const QString &designation)
{
    const QString wanted = designation.trimmed();
    if (wanted.isEmpty() || !host.tree)
        return -1;
    const QVector<TreeNode> &nodes = host.tree->nodes();
    const int unclassed = host.tree->unclassedNode();
    for (int i = 0; i < nodes.size(); ++i) {
        const TreeNode &n = nodes.at(i);
        if (n.tag != ClassNode)
            continue;
        const bool hit = designationOf(n).compare(wanted, Qt::CaseInsensitive) == 0
                         || (i == unclassed && wanted.compare(QLatin1String("UD"), Qt::CaseInsensitive) == 0);
        if (!hit)
            continue;
        if (host.selectNode)
            host.selectNode(i);
        if (host.expandNode) {
            host.expandNode(i);
            if (n.parent >= 0)
                host.expandNode(n.parent);
        }
        return i;
    }
    return -1;
}

int FindCarUnderClass(const ClassDriverTree &tree, int classNode, const QString &number)
{
    const QVector<TreeNode> &nodes = tree.nodes();
    if (classNode < 0 || classNode >= nodes.size())
        return -1;
    for (int child : nodes.at(classNode).children) {
        const TreeNode &n = nodes.at(child);
        if (n.tag != DriverNode)
            return -1;
        if (carOf(n) == number)
            return child;
    }
    return -1;
}

// ---- Find Car/Class -------------------------------------------------------------------------------

bool CarClassFinder::numberKeyAllowed(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QChar(8);
}

QChar CarClassFinder::classKey(QChar c)
{
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return QChar(c.unicode() - 'a' + 'A');
    return c;
}

void CarClassFinder::activate()
{
    if (!class_.trimmed().isEmpty())
        number_.clear();
}

void CarClassFinder::cancel()
{
    number_.clear();
    class_.clear();
}

void CarClassFinder::lookUp()
{
    opened_ = false;
    QString cls = class_.trimmed();
    const QString number = number_.trimmed();
    if (cls.isEmpty() && number.isEmpty())
        return;
    DbConnection *event = host_.event ? host_.event() : nullptr;
    if (cls.isEmpty() && event)
        cls = classOfNumber(*event, number, uniqueNumbers(*event));
    const int classNode = SelectClassNode(host_, cls);
    if (classNode < 0) {
        beep(host_);
        info_ = QStringLiteral("Class ") + cls + QStringLiteral(" not found in tree");
        return;
    }
    const int hit = FindCarUnderClass(*host_.tree, classNode, number);
    const QString which = cls + QLatin1Char(' ') + number;
    if (hit >= 0) {
        if (host_.selectNode)
            host_.selectNode(hit);
        info_ = QStringLiteral("Last entry: ") + which;
        opened_ = true;
        if (host_.openSelectedDriver)
            host_.openSelectedDriver();
        return;
    }
    const int mode = host_.displayMode ? host_.displayMode() : 1;
    if (mode == 2) {
        beep(host_);
        info_ = which + QStringLiteral(" not found.");
        return;
    }
    if (askYesNo(which + QStringLiteral(" not found. Add?")) != Answer::Yes) {
        beep(host_);
        info_ = which + QStringLiteral(" Not added");
        return;
    }
    info_ = QStringLiteral("Last entry: ") + which;
    opened_ = true;
    if (host_.openEntrantForm) {
        EntrantFormRequest request;
        request.mode = EntrantFormMode::NewEntrant;
        request.classDes = classNode == host_.tree->unclassedNode() ? QStringLiteral("UD")
                                                                    : designationOf(host_.tree->nodes().at(classNode));
        request.carNumber = number;
        host_.openEntrantForm(request);
    }
}

// ---- Enter Car/Class --------------------------------------------------------------------------------

void CarKeyEntry::start(QChar first)
{
    entry_ = QString(first);
}

CarKeyEntry::Outcome CarKeyEntry::key(QChar c)
{
    const ushort code = c.unicode();
    if (code == 27)
        return Outcome::Closed;
    if (code == 8) {
        if (!entry_.isEmpty())
            entry_.chop(1);
        return Outcome::Kept;
    }
    if (code == 13)
        return lookUp();
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
        entry_ += QChar(code - 'a' + 'A');
        return Outcome::Kept;
    }
    if (code >= 32)
        entry_ += c;
    return Outcome::Kept;
}

CarKeyEntry::Outcome CarKeyEntry::lookUp()
{
    QString number, cls;
    SplitNumberAndClass(entry_, number, cls);
    DbConnection *event = host_.event ? host_.event() : nullptr;
    bool found = false;
    if (event) {
        db::DriverStore drivers(*event);
        if (uniqueNumbers(*event)) {
            QStringList classes;
            if (drivers.classesOfNumber(number, &classes) && !classes.isEmpty()) {
                found = true;
                if (!classes.front().trimmed().isEmpty())
                    cls = classes.front().trimmed();
            }
        } else if (!cls.isEmpty()) {
            found = drivers.countEntrant(cls, number) > 0;
        } else {
            QStringList classes;
            if (drivers.classesOfNumber(number, &classes) && !classes.isEmpty()) {
                found = true;
                if (classes.size() == 1)
                    cls = classes.front().trimmed();
            }
        }
    }
    if (!found) {
        entry_.clear();
        beep(host_);
        return Outcome::Miss;
    }
    entry_.clear();
    const bool driverEntry = host_.mainWindowDriverEntry ? host_.mainWindowDriverEntry() : true;
    if (driverEntry) {
        const int classNode = SelectClassNode(host_, cls);
        if (classNode < 0) {
            beep(host_);
            return Outcome::Found;
        }
        const int hit = FindCarUnderClass(*host_.tree, classNode, number);
        if (hit < 0)
            return Outcome::Found;
        if (host_.selectNode)
            host_.selectNode(hit);
        if (host_.openSelectedDriver)
            host_.openSelectedDriver();
        return Outcome::Found;
    }
    SelectClassNode(host_, cls);
    if (host_.openTimeEditor)
        host_.openTimeEditor(cls.toUpper(), number);
    return Outcome::Found;
}

// ---- Find Name ---------------------------------------------------------------------------------------

void NameFinder::search()
{
    if (name_.trimmed().isEmpty()) {
        lines_.append({QStringLiteral("Enter name"), -1});
        return;
    }
    lines_.clear();
    const QString wanted = name_.toUpper();
    int count = 0;
    if (host_.tree) {
        const QVector<TreeNode> &nodes = host_.tree->nodes();
        for (int i = 0; i < nodes.size(); ++i) {
            const TreeNode &n = nodes.at(i);
            if (n.tag != DriverNode || !n.text.toUpper().contains(wanted))
                continue;
            const QString cls = n.parent >= 0 ? designationOf(nodes.at(n.parent)) : QString();
            lines_.append({cls + QLatin1Char(' ') + n.text, i});
            ++count;
        }
    }
    lines_.append({QStringLiteral("---") + QString::number(count) + QStringLiteral(" Matches---"), -1});
}

bool NameFinder::open(int row)
{
    if (row < 0 || row >= lines_.size() || lines_.at(row).node < 0 || !host_.tree)
        return false;
    const int node = lines_.at(row).node;
    const QVector<TreeNode> &nodes = host_.tree->nodes();
    if (node >= nodes.size())
        return false;
    const int parent = nodes.at(node).parent;
    if (parent >= 0)
        SelectClassNode(host_, designationOf(nodes.at(parent)));
    if (host_.selectNode)
        host_.selectNode(node);
    if (host_.openSelectedDriver)
        host_.openSelectedDriver();
    return true;
}

} // namespace vm::entrymaster
