#pragma once
// The tariff codes used for each consignee, recorded when an article is
// confirmed so that the consignee's list proposes them next time.
#include <QString>
#include <cstdint>

// Records the pair once; a blank code or a client 0 records nothing. Every
// failure is ignored: the memory is a convenience, never a reason to stop.
void RicordaTaricCliente(int32_t cliente, const QString& taric);
