#pragma once
// What the client, port and airport, and debit-account searches share: the
// result grid's columns, its filling, the header press that sorts, and the
// question that every 300 rows read asks whether to go on.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vk::ui {
class Grid;
}

// One column of a result grid.
struct ColonnaGriglia {
    QString intestazione;  // header text, leading blanks included
    int larghezza;         // twips
    int allineamento;      // vk::ui::Alignment
};

// Gives the grid its header row and columns: one fixed row (the headers)
// and one fixed column, and below them a single empty row.
void ImpostaColonne(vk::ui::Grid& griglia, const std::vector<ColonnaGriglia>& colonne);

// Empties the grid down to its header row and one blank row, whose first
// cell holds `primaCella`.
void SvuotaGriglia(vk::ui::Grid& griglia, const QString& primaCella);

// Adds the rows at the end of the grid, all in one fill.
void RiempiGriglia(vk::ui::Grid& griglia, const std::vector<QStringList>& righe);

// A mouse press at (x, y) in twips inside the grid: whether it is on the
// header row, and the column under the pointer (the last one when the
// pointer is right of every column boundary).
bool SullaTestata(const vk::ui::Grid& griglia, int y);
int ColonnaSotto(const vk::ui::Grid& griglia, int x);

// Counts one more row read. After every 300 rows (300, 600, ...) asks
// "Estratti <count><testo>" under the title (Yes the default); false when
// the operator answers No and the reading stops. The count is a full int:
// a long list goes on counting past 32,767.
bool ContinuaEstrazione(int conta, const QString& testo, const QString& titolo);

// A date cell, "DD/MM/YY"; empty for no date (null or day 0).
QString CellaData(const QVariant& valore);
// A number cell as the number's plain text in the user's locale ("50000",
// "1234,5"); empty for null.
QString CellaNumero(const QVariant& valore);

// The caption of a search: "(" company ") " text and today's long date.
QString TitoloRicerca(const QString& testo);
