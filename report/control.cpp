/*
 * Implements the component tree on QObject parents: pixel bounds, font inheritance, report lookup
 * and the end of loading. A new font reaches each direct child that follows its parent, and those
 * pass it further down through adoptParentFont. Reparenting calls reportLinksChanged with the
 * report the control had before, and the default passes that call to every child. The reference
 * context lives on the report, or on the control itself outside one, and is made on first use.
 */
#include "report/control.h"

#include "report/referencecontext.h"

namespace report {

TReportControl::TReportControl(QObject* parent)
    : QObject(parent), m_font(TReportFont::fromPoints(QStringLiteral("Arial"), 10))
{}

TReportControl::~TReportControl() = default;

void TReportControl::setBounds(int left, int top, int width, int height)
{
    moveTo(left, top, width, height);
}

void TReportControl::moveTo(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void TReportControl::setFont(const TReportFont& font)
{
    m_font = font;
    // An own font stops the control following its parent's.
    m_parentFont = false;
    fontChanged();
    for (TReportControl* child : childControls()) {
        if (child->parentFont())
            child->adoptParentFont();
    }
}

void TReportControl::setParentFont(bool parentFont)
{
    m_parentFont = parentFont;
    if (parentFont)
        adoptParentFont();
}

void TReportControl::adoptParentFont()
{
    const TReportControl* parent = parentControl();
    // Without a parent the current font is kept.
    if (!parent)
        return;
    m_font = parent->font();
    fontChanged();
    for (TReportControl* child : childControls()) {
        if (child->parentFont())
            child->adoptParentFont();
    }
}

TReportControl* TReportControl::parentControl() const
{
    return qobject_cast<TReportControl*>(parent());
}

void TReportControl::setParentControl(TReportControl* parent)
{
    // Taken before setParent so overrides can compare the old report with the new one.
    TReportBasePanel* oldReport = reportPanel();
    setParent(parent);
    reportLinksChanged(oldReport);
    // A following control takes its new parent's font.
    if (m_parentFont)
        adoptParentFont();
}

TReportBasePanel* TReportControl::reportPanel() const
{
    // Starts at the parent, so a report never finds itself; the nearest report up the chain wins.
    for (QObject* object = parent(); object; object = object->parent()) {
        if (auto* control = qobject_cast<TReportControl*>(object); control && control->isReport())
            return static_cast<TReportBasePanel*>(control);
    }
    return nullptr;
}

QList<TReportControl*> TReportControl::childControls() const
{
    return findChildren<TReportControl*>(Qt::FindDirectChildrenOnly);
}

TReportReferenceContext& TReportControl::referenceContext() const
{
    const TReportControl* keeper = reportPanel();
    if (!keeper)
        keeper = this;
    // The mutable pointer lets this const method create the context lazily; every control in one
    // report shares it.
    if (!keeper->m_referenceContext)
        keeper->m_referenceContext = std::make_unique<TReportReferenceContext>();
    return *keeper->m_referenceContext;
}

void TReportControl::finishLoading()
{
    for (TReportControl* child : childControls()) {
        if (child->isLoading())
            child->finishLoading();
    }
    // Cleared after the children finish, so they still see their parent loading while they run.
    m_loading = false;
}

void TReportControl::reportLinksChanged(TReportBasePanel* oldReport)
{
    for (TReportControl* child : childControls())
        child->reportLinksChanged(oldReport);
}

TReportBasePanel::TReportBasePanel(QObject* parent) : TReportControl(parent)
{}

void TReportBasePanel::fontChanged()
{
    m_fontSizeCache = font().size();
}

int TReportControlSize::characterFontPoints() const
{
    const TReportBasePanel* report = m_control.reportPanel();
    // 0 outside a report.
    return report ? report->font().size() : 0;
}

} // namespace report
