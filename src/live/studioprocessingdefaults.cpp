/*
 * Copies the studio settings field by field into a record that is taken and returned by value, so
 * the caller's own record changes only when it assigns the result. The page passes its current
 * defaults in at load and again after a change of the global device settings, which carries the
 * fields not written here through.
 */
#include "live/studioprocessingdefaults.h"

#include "studio/abstractgridstudiosettings.h"

ProcessingDefaults studioProcessingDefaults(const AbstractGridStudioSettings& s, ProcessingDefaults d)
{
    d.DefaultECGHPF = s.getECG_HPF();
    d.DefaultECGLPF = s.getECG_LPF();
    d.DefaultECGBSF = s.getECG_BSF();
    d.DefaultECGBSFSequence = s.getECG_BSF_Sequence();
    d.DefaultPPGHPF = s.getPPG_HPF();
    d.DefaultPPGLPF = s.getPPG_LPF();
    d.DefaultPPGBSF = s.getPPG_BSF();
    d.DefaultGSRHPF = s.getGSR_HPF();
    d.DefaultGSRLPF = s.getGSR_LPF();
    d.DefaultGSRBSF = s.getGSR_BSF();
    d.DefaultRespHPF = s.getResp_HPF();
    d.DefaultRespLPF = s.getResp_LPF();
    d.DefaultRespBSF = s.getResp_BSF();
    // Any template but the human one is a rodent's.
    d.ECG_SAMPLING_RATE_COEFF = s.getECGTemplate() == TarvelleCommon::Human ? 1.0 : 4.0;
    d.DefaultEEGHPF = s.getEEG_HPF();
    d.DefaultEEGLPF = s.getEEG_LPF();
    d.DefaultEEGBSF = s.getEEG_BSF();
    d.DefaultEEGBSFSequence = s.getEEG_BSF_Sequence();
    d.DefaultSpectrumWindow = s.getSpectrumWindowSizeSeconds();
    // The setting called overlap is stored as the step. The page also hands its reciprocal to the
    // device views, so 0.25 s here is 4 there.
    d.DefaultSpectrumStep = s.getSpectrumWindowOverlapSeconds();
    d.DefaultHanningPercent = s.getSpectrumHammingWindowPercent();
    d.DefaultEEGMeditationTopHistory = s.getMeditationTopThresholdHistory();
    d.DefaultEEGMeditationLowHistory = s.getMeditationLowThresholdHistory();
    d.DefaultEEGMeditationSmoothing = s.getMeditationSmoothing();
    d.DefaultEEGMeditationLimitTo100 = s.getMeditationLimitTo100();
    d.DefaultEEGConcentrationTopHistory = s.getConcentrationTopThresholdHistory();
    d.DefaultEEGConcentrationLowHistory = s.getConcentrationLowThresholdHistory();
    d.DefaultEEGConcentrationSmoothing = s.getConcentrationSmoothing();
    d.DefaultEEGConcentrationLimitTo100 = s.getConcentrationLimitTo100();
    d.DefaultEMGHPF = s.getEMG_HPF();
    d.DefaultEMGLPF = s.getEMG_LPF();
    d.DefaultEMGBSF = s.getEMG_BSF();
    // Converted explicitly because the smoothing default is kept as a double.
    d.DefaultEEMGSmoothing = double(s.getEEMG_SavitskyGolay());
    // The sense is reversed: with the envelope switched on, the raw flag is false.
    d.DefaultEMGRaw = !s.getEnvelopedEMG();
    d.EMG_MIN_FILTER = s.getEMGMinFilter();
    d.EMG_USE_CONSTANT = s.getEMGUseConstant();
    // The page also updates this field on its own when the switch changes, without rebuilding the
    // processors.
    d.EMG_LED_FEEDBACK = s.getEMG_LedFeedback();
    return d;
}
