#pragma once
// A navigator bar for any grid bound to a dataset: first, prior, next and last
// row, and delete the current row. The buttons take no keyboard focus, so the
// grid keeps it; each is enabled only where it can act, and each carries its
// action's name as its tooltip and its accessible name.
#include <QWidget>

#include <functional>

class QToolButton;

namespace platform {

class Dataset;

class DatasetNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Delete };

    explicit DatasetNavigator(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    // The yes/no question the delete button asks first, naming the current row; the row is
    // deleted on Yes only.
    void setDeleteQuestion(std::function<QString()> question) { m_deleteQuestion = std::move(question); }
    Dataset* dataset() const { return m_dataset; }
    QToolButton* button(Button which) const;

    // The actions of the five buttons; a failing delete throws. The delete asks its question first.
    void first();
    void prior();
    void next();
    void last();
    void deleteCurrent();

signals:
    // A row was deleted through the navigator.
    void deleted();

private:
    void updateButtons();

    Dataset* m_dataset = nullptr;
    std::function<QString()> m_deleteQuestion;
    QToolButton* m_buttons[5] = {};
    QMetaObject::Connection m_connections[3];
};

} // namespace platform
