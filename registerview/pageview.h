#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>

class QLabel;
class QScrollArea;

namespace chequeregister {

/// The pages of a printed cheque as they went to the printer, a white sheet on grey: as wide
/// as the window at first (the cheque fills the top of its sheet), the whole page, or zoomed.
class PageView : public QDialog
{
    Q_OBJECT
public:
    /// `pages`: the page pictures (enhanced metafiles). A picture that cannot be read shows a
    /// message on its sheet instead.
    PageView(const QString& title, const QList<QByteArray>& pages, QWidget* parent = nullptr);

    /// Percent of the fitted size: 100 fits the page's width, or the whole page, to the window.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    /// Fits the whole page (true) or its width (false) at 100 %.
    void setWholePage(bool whole);
    int pageCount() const { return int(m_pages.size()); }
    /// The sheet as drawn now.
    QImage sheet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();

    QList<QByteArray> m_pages;
    int m_page = 0;
    int m_zoom = 100;
    bool m_wholePage = false;
    QScrollArea* m_scroll;
    QLabel* m_sheet;
    QLabel* m_position;
};

} // namespace chequeregister
