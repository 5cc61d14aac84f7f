#pragma once
// The class and driver tree of the administration window, as a plain
// structure the window draws: category nodes (tag 1), class nodes (tag 2)
// and one driver node (tag 3) per entrant under its class.
//
// Building the tree only reads: an entrant whose class has no node is shown
// under the unclassed node "UD" and its row is left as stored. A bad class
// row (a category named twice, a class named twice, a half-filled status
// colour) is noted in problems() and the build goes on.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <functional>

namespace vm {

class DbConnection;

namespace db {
struct StatusColour;
}

enum NodeTag { CategoryNode = 1, ClassNode = 2, DriverNode = 3 };

struct TreeNode {
    int tag = 0;
    QString key;
    QString text;
    QString designation; // class nodes: the designation the node stands for
    int parent = -1;
    QVector<int> children;
    int colour = 0; // red + 256 x green + 65536 x blue
    bool bold = false;
    qint64 driverId = 0; // driver nodes: DR_ID
};

class ClassDriverTree {
public:
    // Rebuilds the whole tree from the event. showEmptyClasses: classes
    // without entrants get a node too. False when the classes or entrants
    // cannot be read (the tree then holds what was built, and the message
    // "Error reading Driver record <error>" was shown). progress is told
    // "Reading <class>" at the first entrant and at each change of class.
    bool BuildEventTree(DbConnection &event, bool showEmptyClasses,
                        const std::function<void(const QString &)> &progress = {});

    const QVector<TreeNode> &nodes() const { return nodes_; }
    int driverCount() const { return driverCount_; }
    // "All Heats (<n> Drivers)"; empty after a build that found no entrant.
    const QString &caption() const { return caption_; }
    const QStringList &problems() const { return problems_; }

    // Index of the node with that key, or -1.
    int find(const QString &key) const { return keys_.value(key, -1); }
    // The class node of a designation (exact, trimmed), or -1.
    int classNode(const QString &designation) const;
    int unclassedNode() const { return find(QStringLiteral("UD")); }

    // Refreshes the driver node of a class whose car number has the same
    // numeric value: text "#<number> <name>", key number + class. Adds no
    // node. False when there is none.
    bool RefreshDriverNode(const QString &classDes, const QString &carNumber, const QString &name);
    // Adds a driver node for a newly stored entrant (under "UD" when the
    // class has no node), in car-number order among the class's entrants, and
    // raises the count.
    int AddDriverNode(const QString &classDes, const QString &carNumber, const QString &name, qint64 driverId = 0);
    // Removes the entrant's node and lowers the count. False when none.
    bool RemoveDriverNode(const QString &classDes, const QString &carNumber);

    // One line per node, indented by depth: "<text>" (tests and logs).
    QStringList dump() const;

    // The designation a class node's text stands for: cut before the first
    // tab, " (" and " [" (each after the first character), trimmed.
    static QString DesignationOfText(const QString &text);

private:
    // Clears the tree and lays out the category and class nodes and the
    // unclassed node "UD" (under "Other" when there is such a category);
    // a class without entrants only with showEmptyClasses. The unclassed
    // node's index, or -1 (with *error) when the classes cannot be read.
    int LoadClassNodes(DbConnection &event, bool showEmptyClasses, const QSet<QString> &withEntrants, QString *error);
    // The colour (red + 256 x green + 65536 x blue) and bold flag a class
    // status gives its class node: 0 and plain for a status without colour.
    static void GetClassStatusColor(const QHash<QString, db::StatusColour> &colours, const QString &status, int *colour,
                                    bool *bold);
    int addNode(int parent, int tag, const QString &key, const QString &text);
    // addNode without filing the key (the caller files it).
    int appendNode(int parent, int tag, QString key, const QString &text);
    void updateCount(int classIndex);
    void UpdateDriverCountCaption();
    QVector<TreeNode> nodes_;
    QHash<QString, int> keys_;
    QHash<QString, int> classes_;
    int driverCount_ = 0;
    QString caption_;
    QStringList problems_;
};

} // namespace vm
