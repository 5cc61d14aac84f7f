// The driver selection window's state.
#include "driverselection.h"

namespace vm::registration {

QVector<reportselection::DriverFieldEntry> ListDriverFields(int family)
{
    using reportselection::kNumberField;
    using reportselection::kTextField;
    static const std::pair<const char *, int> fields[] = {
        {"Dr_Number", kTextField},    {"Dr_ClassDes", kTextField},  {"Dr_Name", kTextField},
        {"Dr_Addr", kTextField},      {"Dr_City", kTextField},      {"Dr_St", kTextField},
        {"Dr_Zip", kTextField},       {"Dr_LName", kTextField},     {"Dr_Region", kTextField},
        {"Dr_Division", kTextField},  {"Dr_ZOVA_No", kTextField},   {"Dr_DSQ", kNumberField},
        {"Dr_Car_Year", kTextField},  {"Dr_Car_Make", kTextField},  {"Dr_Car_Model", kTextField},
        {"Dr_Car_Color", kTextField}, {"Dr_Sponsor", kTextField},   {"Dr_Comments", kTextField},
        {"Dr_Fin_Pos", kNumberField}, {"Dr_Rookie", kNumberField},  {"Dr_Email", kTextField},
    };
    QVector<reportselection::DriverFieldEntry> out;
    for (const auto &f : fields)
        out.append({QLatin1String(f.first), f.second});
    if (family == 5) {
        out.append({QStringLiteral("CT_RunNumber"), 0});
        out.append({QStringLiteral("CT_CourseNum"), 0});
    }
    return out;
}

DriverSelectionModel::DriverSelectionModel(int family, AcceptHook accept, std::function<void()> reset)
    : fields_(ListDriverFields(family)), accept_(std::move(accept)), reset_(std::move(reset))
{
}

reportselection::DriverFilterInput DriverSelectionModel::input() const
{
    reportselection::DriverFilterInput in;
    if (field_ >= 0 && field_ < fields_.size()) {
        in.field = fields_[field_].field;
        in.typeCode = fields_[field_].typeCode;
    }
    in.op = op_;
    in.value = value_;
    return in;
}

void DriverSelectionModel::rebuild() { built_ = reportselection::BuildDriverFilterFormula(input()); }

void DriverSelectionModel::chooseField(int row)
{
    field_ = row >= 0 && row < fields_.size() ? row : -1;
    rebuild();
}

void DriverSelectionModel::chooseOperator(int op)
{
    op_ = op >= reportselection::OpEqual && op <= reportselection::OpContains ? op : reportselection::OpNone;
    rebuild();
}

void DriverSelectionModel::setValue(const QString &value)
{
    value_ = value;
    rebuild();
}

bool DriverSelectionModel::ok(QString *error)
{
    rebuild();
    return accept_ && accept_(input(), box_, error);
}

void DriverSelectionModel::publish()
{
    if (built_.complete) {
        if (accept_)
            accept_(input(), QString(), nullptr);
    } else if (reset_) {
        reset_();
    }
}

void DriverSelectionModel::reset()
{
    if (reset_)
        reset_();
}

} // namespace vm::registration
