#pragma once
// Housekeeping around a model's header row: the key of a new model, the text
// that tells who holds a model, the working folder of the print files
// and the removal of a print file.
#include <QString>
#include <QStringList>
#include <cstdint>

// The highest model key plus 1 (1 for an empty table), read on stato::archivi.RsModelloBase.
// A key is only safe inside the transaction that creates the model's rows:
// CreaRigheModello takes it there.
int32_t ProssimaChiaveModello();
// "ATTENZIONE LA BOLLA ... E' IN USO ..." with the user and computer that the
// engine's lock error (3260) names.
QString TestoBollaInUso(int32_t modello, const QString& erroreBlocco);
// Sets stato::impostazioni.CartellaUtente to the working folder of the print files.
void PreparaCartellaUtente();
// The print file and its "~" twin, which go once the print is done; none
// when a catalogue user asked for the "I" print choice, when there is no
// print file, or when it was handed to the print command (FileConsegnato).
// The print screens delete them (CancellaFileStampa).
QStringList FileStampaDaCancellare();
