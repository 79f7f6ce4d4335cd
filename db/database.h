#pragma once
// The dataset layer: a connection over one SQLite file, datasets over the rows
// of one statement with a current row, and a table model that binds a grid to a
// dataset. Every value enters a statement as a bound named parameter (texts as
// UTF-8, so a text keeps every character, a leading U+FEFF included).
// A dataset over one table with an integer key holds only the ordered keys of its
// rows and reads the rows it is asked for through a small row cache; any other
// statement is read whole. Failures throw platform::Error with a text that names
// the file and the fault.
//
// The layer's files, one seam each; this header includes them all:
// - db/connection.h   the connection, the statement runner and its kept statements
// - db/statement.h    Cursor and RepeatedStatement (loops over many rows)
// - db/transaction.h  CommitWhatRan, Transaction and ReadSnapshot
// - db/dataset.h      Dataset (its rows and the row cache), RefreshOnFailure, DatasetUpdate
#include "db/connection.h"
#include "db/dataset.h"
#include "db/statement.h"
#include "db/transaction.h"
