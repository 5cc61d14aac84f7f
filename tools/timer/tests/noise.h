#pragma once
// Noise for the drop-line property tests: up to two characters of the kinds
// that could break a line or a field (line ends, separators, control and
// non-ASCII characters) put in at random places of a valid entry.
#include <QRandomGenerator>
#include <QString>

namespace vm::tools::test {

inline QString WithNoise(QString s)
{
    static const QString noise = QStringLiteral("\r\n|,-\t \x7f\xe9\"'A9.");
    auto *rng = QRandomGenerator::global();
    const int n = int(rng->bounded(3));
    for (int i = 0; i < n; ++i)
        s.insert(int(rng->bounded(s.size() + 1)), noise.at(int(rng->bounded(noise.size()))));
    return s;
}

} // namespace vm::tools::test
