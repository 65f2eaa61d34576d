#include "data/colonne_record.h"

#include "common/number_format.h"
#include "platform/db/db_error.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace colonne {

namespace {

// The column's value as it is, null included; false when it cannot be read
// (a missing column is told).
bool letto(const vk::db::Recordset& rs, const QString& colonna, QVariant& v) {
    try {
        v = rs.field(colonna);
        return true;
    } catch (const vk::db::DbError& e) {
        if (e.number() == vk::db::errUnknownColumn && ColonnaSconosciuta) ColonnaSconosciuta(rs.tableName(), colonna);
        return false;
    }
}

bool nullo(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

std::optional<QVariant> valore(const vk::db::Recordset& rs, const QString& colonna) {
    QVariant v;
    if (!letto(rs, colonna, v) || nullo(v)) return std::nullopt;
    return v;
}

QString testoDi(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // As a number turned into text reads on screen: "12,5" in the Italian setting.
        return TestoNumeroSemplice(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

bool leggi(const vk::db::Recordset& rs, const QString& colonna, QString& campo) {
    const auto v = valore(rs, colonna);
    if (!v) return false;
    campo = testoDi(*v);
    return true;
}

namespace {

// A value (not null) as a number; false, and the member left, when it does not convert.
bool numeroDi(const QVariant& v, double& campo) {
    const auto n = ValoreNumerico(v);
    if (!n) return false;
    campo = *n;
    return true;
}

// A value (not null) as a whole number; false, and the member left, when it
// does not convert or does not fit the member.
template <typename T>
bool interoDi(const QVariant& v, T& campo) {
    const auto n = ValoreNumerico(v);
    if (!n) return false;
    const double arrotondato = std::nearbyint(*n);
    if (arrotondato < double(std::numeric_limits<T>::min()) || arrotondato > double(std::numeric_limits<T>::max()))
        return false;
    campo = T(arrotondato);
    return true;
}

template <typename T>
bool leggiIntero(const vk::db::Recordset& rs, const QString& colonna, T& campo) {
    const auto v = valore(rs, colonna);
    return v && interoDi(*v, campo);
}

// A number that may be blank: a null column reads as blank, anything else
// as `converti` reads it; the column is read once.
template <class N, class Converti>
bool leggiOVuoto(const vk::db::Recordset& rs, const QString& colonna, std::optional<N>& membro, Converti converti) {
    QVariant v;
    if (!letto(rs, colonna, v)) return false;
    if (nullo(v)) {
        membro.reset();
        return true;
    }
    N numero = 0;
    if (!converti(v, numero)) return false;
    membro = numero;
    return true;
}

}  // namespace

bool leggi(const vk::db::Recordset& rs, const QString& colonna, double& campo) {
    const auto v = valore(rs, colonna);
    return v && numeroDi(*v, campo);
}
bool leggi(const vk::db::Recordset& rs, const QString& colonna, std::optional<double>& campo) {
    return leggiOVuoto(rs, colonna, campo, numeroDi);
}
bool leggi(const vk::db::Recordset& rs, const QString& colonna, std::optional<int32_t>& campo) {
    return leggiOVuoto(rs, colonna, campo, interoDi<int32_t>);
}
bool leggi(const vk::db::Recordset& rs, const QString& colonna, int32_t& campo) { return leggiIntero(rs, colonna, campo); }
bool leggi(const vk::db::Recordset& rs, const QString& colonna, int16_t& campo) { return leggiIntero(rs, colonna, campo); }
bool leggi(const vk::db::Recordset& rs, const QString& colonna, uint8_t& campo) { return leggiIntero(rs, colonna, campo); }

void Scrittura::operator()(const QString& colonna, const QVariant& valore) {
    if (modo_ == Modo::FermatiAlPrimoErrore && numero_ != 0) return;
    try {
        // An empty text is stored as the empty text, never as null.
        if (valore.typeId() == QMetaType::QString && static_cast<const QString*>(valore.constData())->isNull())
            rs_.setField(colonna, QStringLiteral(""));
        else
            rs_.setField(colonna, valore);
    } catch (const vk::db::DbError& e) {
        if (e.number() == vk::db::errUnknownColumn && ColonnaSconosciuta) ColonnaSconosciuta(rs_.tableName(), colonna);
        numero_ = e.number();
        descrizione_ = e.description();
        colonna_ = colonna;
    }
}

}  // namespace colonne
