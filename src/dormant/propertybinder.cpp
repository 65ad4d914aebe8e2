/*
 * Both bind() overloads resolve names through the meta-object system, connect notify signals to
 * private slots and then push a first value from source to target. Later changes arrive in those
 * slots, which write to the other side only while both guarded pointers are set. The end of either
 * object tears the whole binding down. Since each bind() begins by dropping the previous binding,
 * a failed call leaves none behind.
 */
#include "dormant/propertybinder.h"

#include "dormant/dormantlog.h"

#include <QMetaObject>
#include <QVariant>

PropertyBinder::PropertyBinder(QObject* parent)
    : QObject(parent)
{
}

PropertyBinder::~PropertyBinder()
{
    destroyBinding();
}

void PropertyBinder::connectSlot(QObject* sender, const QMetaMethod& signal, const char* slot)
{
    // The slot is found by its signature as text, so renaming a slot without changing the strings
    // passed in here still compiles but breaks the connection at run time.
    const QMetaMethod receiver = metaObject()->method(metaObject()->indexOfSlot(slot));
    m_connections << connect(sender, signal, this, receiver, Qt::AutoConnection);
}

bool PropertyBinder::bind(QObject* source, QObject* target, const QString& sourceProperty,
                          const QString& targetProperty, BindingMode mode)
{
    destroyBinding();
    if (!source || !target || sourceProperty.isEmpty() || targetProperty.isEmpty())
        return false;
    const QMetaObject* sourceMeta = source->metaObject();
    const QMetaObject* targetMeta = target->metaObject();
    const int sourceIndex = sourceMeta->indexOfProperty(sourceProperty.toUtf8().constData());
    const int targetIndex = targetMeta->indexOfProperty(targetProperty.toUtf8().constData());
    // Names are checked before anything is connected, so a failure has nothing to undo.
    if (sourceIndex < 0 || targetIndex < 0)
        return false;
    const QMetaProperty from = sourceMeta->property(sourceIndex);
    const QMetaProperty to = targetMeta->property(targetIndex);

    if (mode != OneTime && from.hasNotifySignal())
        connectSlot(source, from.notifySignal(), "onValueChanged1()");
    m_connections << connect(source, &QObject::destroyed, this, &PropertyBinder::destroyBinding);
    if (mode == TwoWay && to.hasNotifySignal())
        connectSlot(target, to.notifySignal(), "onValueChanged2()");
    m_connections << connect(target, &QObject::destroyed, this, &PropertyBinder::destroyBinding);

    m_source = source;
    m_target = target;
    m_sourceProperty = from;
    m_targetProperty = to;
    // In every mode the first value goes from source to target. The pointers must be set by now,
    // or writeProperty() returns at once.
    writeProperty(source, target, from, to);
    return true;
}

bool PropertyBinder::bind(QObject* source, QObject* target, QList<QString> sourceProperties, QString method,
                          const QString& targetProperty)
{
    destroyBinding();
    if (!source || !target || sourceProperties.isEmpty() || targetProperty.isEmpty())
        return false;
    const QMetaObject* targetMeta = target->metaObject();
    const int targetIndex = targetMeta->indexOfProperty(targetProperty.toUtf8().constData());
    if (targetIndex < 0)
        return false;
    const QMetaObject* sourceMeta = source->metaObject();
    // The method is named by its signature, such as "getValue()" with the parentheses; the bare
    // name is not found.
    const int methodIndex = sourceMeta->indexOfMethod(QMetaObject::normalizedSignature(method.toUtf8().constData()));
    if (methodIndex < 0) {
        qCDebug(lcDormant).noquote() << "Method" << ('"' + method + '"') << "not found, available methods are:";
        for (int i = 0; i < sourceMeta->methodCount(); ++i)
            qCDebug(lcDormant).noquote() << ('"' + QString::fromLatin1(sourceMeta->method(i).name()) + '"');
        return false;
    }
    // Properties that are unknown or have no notify signal are skipped, and bind() can still
    // succeed.
    for (const QString& name : std::as_const(sourceProperties)) {
        const int index = sourceMeta->indexOfProperty(name.toUtf8().constData());
        if (index >= 0 && sourceMeta->property(index).hasNotifySignal())
            connectSlot(source, sourceMeta->property(index).notifySignal(), "onValueChangedForMethod()");
    }
    m_connections << connect(source, &QObject::destroyed, this, &PropertyBinder::destroyBinding);
    m_connections << connect(target, &QObject::destroyed, this, &PropertyBinder::destroyBinding);

    m_source = source;
    m_target = target;
    m_method = sourceMeta->method(methodIndex);
    m_targetProperty = targetMeta->property(targetIndex);
    onValueChangedForMethod();
    return true;
}

void PropertyBinder::writeProperty(QObject* from, QObject* to, const QMetaProperty& fromProperty,
                                   const QMetaProperty& toProperty)
{
    if (!m_source || !m_target)
        return;
    // Comparing first ends the echo of a two-way binding. If the source says 150 and the target's
    // setter limits it to 100, the target's notify signal writes 100 back, and the source's own
    // signal then finds both equal and stops.
    const QVariant value = fromProperty.read(from);
    if (value != toProperty.read(to))
        toProperty.write(to, value);
}

void PropertyBinder::onValueChanged1()
{
    writeProperty(m_source, m_target, m_sourceProperty, m_targetProperty);
}

void PropertyBinder::onValueChanged2()
{
    writeProperty(m_target, m_source, m_targetProperty, m_sourceProperty);
}

void PropertyBinder::onValueChangedForMethod()
{
    if (!m_source || !m_target || !m_method.isValid() || m_method.returnType() == QMetaType::Void)
        return;
    QVariant value(QMetaType(m_method.returnType()));
    const bool invoked =
        m_method.invoke(m_source, Qt::AutoConnection, QGenericReturnArgument(m_method.typeName(), value.data()));
    // A call that fails, for instance because it would have to be queued to another thread and so
    // could return nothing, leaves the target as it was.
    if (!invoked)
        return;
    // The target emits nothing during this write, not even its notify signal; the earlier blocking
    // state is put back afterwards.
    const bool blocked = m_target->blockSignals(true);
    m_targetProperty.write(m_target, value);
    m_target->blockSignals(blocked);
}

void PropertyBinder::destroyBinding()
{
    m_connections.clear();
    // With null pointers the slots do nothing, so the two stored properties need no reset.
    m_source = nullptr;
    m_target = nullptr;
    m_method = QMetaMethod();
}
