#pragma once
// Where each form was last left, per form name, in table LayOut of the
// company's model database: its window state and, for the normal state, its
// place and size in twips.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// The stored values as they are; the window layer turns them into twips.
struct TipoRigaLayout {
    QVariant MkLeft;
    QVariant MkTop;
    QVariant MkWidth;
    QVariant MkHeight;
    QVariant MkStato;
};

// The row of that form; nothing when there is none, or the table or the row
// cannot be read.
std::optional<TipoRigaLayout> LeggiLayout(const QString& nomeForm);

// Stores the window state and, when given, left, top, width and height
// (single precision, as the layouts have always been stored); the row is
// added when missing. A locked or refused row stays as it was, silently.
void ScriviLayout(const QString& nomeForm, int statoFinestra, const std::optional<std::array<double, 4>>& posizione);
